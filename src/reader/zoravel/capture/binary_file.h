// Encoded binaries found in messages: the numbered files they are extracted into, the
// counter that numbers them, and decoding one with the system's uudecode.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pc/machine.h"

namespace reader {

inline constexpr const char* kBinaryCounter = "zrvlbin.cnt";
inline constexpr const char* kBinaryText = "bin.tmp";  // in the work directory
inline constexpr const char* kDecoder = "uudecode";

// The number of the next binary file: the counter record's value; missing, empty or 0 is 1.
long long nextBinaryNumber();
void storeNextBinaryNumber(long long number);
// "zrvlkbin." and the last three digits of the number, with leading zeros.
std::string binaryFileName(long long number);

// Picks the lines of an encoded file out of gathered message text, line by line: every
// line from a "begin" line to its end line ("end", or "====" after "begin-base64"), the
// short last data line included. Between those, lines that cannot be data (the header
// and words of the message that carries the next part) are left out, since the decoder
// would stop at them. A uuencoded line's trailing blanks are data (blank is a zero, as
// the backquote is); blanks past its full length are the padding of a message's last
// block and are cut. A "size" line after the end line states the decoded size.
class EncodedLines {
 public:
  // The lines to keep for `line`, as the decoder is to read them: none, the line, or at a
  // uuencoded file's end line the line that counts no bytes, then the end line.
  std::vector<std::string> take(std::string_view line);
  // The size the last encoded file states, or -1 where it states none.
  long long statedSize() const { return statedSize_; }
  // The bytes the data lines of the last encoded file carry, by their own counts.
  long long sizeInLines() const { return sizeInLines_; }

 private:
  enum class Inside { kNo, kUuencode, kBase64 };
  Inside inside_ = Inside::kNo;
  bool justEnded_ = false;
  long long statedSize_ = -1;
  long long sizeInLines_ = 0;
};

// The name the file decodes under, in the current directory: the name of its first
// "begin" line without any directory part, leading dots or dashes; a name that is already
// taken, or that the programs read as their own, gets a number added, so decoding never
// replaces a file nor plants a driver or a setting.
std::string decodedFileName(const std::string& extractedFile, long long number);

// Decodes the extracted file with uudecode, run by argument vector, from a copy in the
// work directory whose "begin" lines name the plain file (mode 644), so whatever the
// message says, the result is one new plain file in the current directory, whose name
// comes back.
std::string decodeBinary(pc::Machine& machine, const std::string& extractedFile, long long number);

}  // namespace reader
