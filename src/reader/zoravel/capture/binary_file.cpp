#include "reader/zoravel/capture/binary_file.h"

#include <algorithm>
#include <optional>

#include "pc/files/files.h"
#include "pc/files/line_reader.h"
#include "pc/text/ascii_text.h"
#include "pc/text/numbers.h"
#include "reader/shared/state/program_files.h"
#include "reader/shared/workfiles/work_directory.h"

namespace reader {

namespace {

constexpr std::size_t kCounterRecordLength = 8;
constexpr const char* kDecoderInput = "decode.tmp";  // in the work directory

std::string_view withoutLeadingBlanks(std::string_view line) {
  std::size_t first = line.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : line.substr(first);
}

// "begin 644 name" (and "begin-base64 ..."): the keyword, then the mode, then the name.
bool isBeginLine(std::string_view line) {
  std::string_view text = withoutLeadingBlanks(line);
  return text.starts_with("begin ") || text.starts_with("begin-base64 ");
}

std::string_view beginKeyword(std::string_view line) {
  std::string_view text = withoutLeadingBlanks(line);
  return text.substr(0, text.find(' '));
}

std::string namedInBeginLine(std::string_view line) {
  std::string_view text = withoutLeadingBlanks(line);
  std::size_t mode = text.find_first_not_of(' ', text.find(' '));
  if (mode == std::string_view::npos) return {};
  std::size_t name = text.find_first_not_of(' ', text.find(' ', mode));
  if (name == std::string_view::npos) return {};
  return std::string(text.substr(name));
}

// The last part of a path, kept to characters that are safe in a file name.
std::string plainPart(const std::string& named) {
  std::string name = named.substr(named.find_last_of("/\\") + 1);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\r')) name.pop_back();
  std::size_t start = name.find_first_not_of(".- ");
  name = start == std::string::npos ? std::string() : name.substr(start);
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 32 || c == 127 || c == ':') c = '_';
  return name;
}

// A name already in use, even by a link, or one the programs would read as their own.
bool isTakenName(const std::string& name) {
  return pc::files::isTaken(name) || isProgramFileName(name);
}

}  // namespace

long long nextBinaryNumber() {
  pc::files::RecordFile counter(kBinaryCounter, kCounterRecordLength);
  long long number = pc::numericValue(counter.get(1));
  return number == 0 ? 1 : number;
}

void storeNextBinaryNumber(long long number) {
  pc::files::RecordFile counter(kBinaryCounter, kCounterRecordLength);
  counter.put(1, pc::fieldNumber(number));
}

std::string binaryFileName(long long number) {
  std::string digits = "000" + std::to_string(number < 0 ? -number : number);
  return "zrvlkbin." + digits.substr(digits.size() - 3);
}

namespace {

// How many bytes a uuencoded line's count character says it carries.
std::size_t uuencodedCount(std::string_view line) {
  return static_cast<std::size_t>((line[0] - ' ') & 63);
}

// A uuencoded data line as the decoder is to read it, or nothing when `line` cannot be
// one: its first character counts the bytes it carries and the characters that carry
// them follow, blanks and backquotes both zeros. An encoder may drop the blanks that end
// its last group or add a check character; blanks past that are a block's padding.
std::optional<std::string_view> uuencodedData(std::string_view line) {
  if (line.empty()) return std::nullopt;
  for (char c : line)
    if (c < ' ' || c > '`') return std::nullopt;
  const std::size_t bytes = uuencodedCount(line);
  const std::size_t fewest = 1 + (bytes * 4 + 2) / 3;
  const std::size_t full = 1 + (bytes + 2) / 3 * 4;
  while (line.size() > full && line.back() == ' ') line.remove_suffix(1);
  if (line.size() < fewest || line.size() > full + 1) return std::nullopt;
  return line;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool isBase64Character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || isDigit(c) || c == '+' || c == '/' ||
         c == '=';
}

bool isBase64Data(std::string_view line) {
  if (line.empty()) return false;
  for (char c : line)
    if (!isBase64Character(c)) return false;
  return true;
}

// Every four characters carry three bytes, less one for each '=' that pads the last.
long long base64Bytes(std::string_view line) {
  long long padding = static_cast<long long>(std::count(line.begin(), line.end(), '='));
  return static_cast<long long>(line.size() / 4 * 3) - padding;
}

// "size 1043": the decoded size some encoders add after the end line.
long long sizeStated(std::string_view line) {
  std::string_view text = withoutLeadingBlanks(line);
  if (!text.starts_with("size ")) return -1;
  std::string digits = pc::trimBlanks(text.substr(5));
  if (digits.empty() || digits.size() > 15) return -1;
  for (char c : digits)
    if (!isDigit(c)) return -1;
  return std::stoll(digits);
}

}  // namespace

std::vector<std::string> EncodedLines::take(std::string_view raw) {
  std::string_view line = raw.substr(0, raw.find_last_not_of(" \r") + 1);
  if (line.find_first_not_of(' ') == std::string_view::npos) line = {};
  if (inside_ == Inside::kNo) {
    if (justEnded_) {
      justEnded_ = false;
      if (long long size = sizeStated(line); size >= 0) statedSize_ = size;
    }
    if (!isBeginLine(line)) return {};
    inside_ = beginKeyword(line) == "begin-base64" ? Inside::kBase64 : Inside::kUuencode;
    statedSize_ = -1;
    sizeInLines_ = 0;
    return {std::string(line)};
  }
  if (inside_ == Inside::kBase64) {
    if (line == "====") {
      inside_ = Inside::kNo;
      justEnded_ = true;
      return {std::string(line)};
    }
    if (!isBase64Data(line)) return {};
    sizeInLines_ += base64Bytes(line);
    return {std::string(line)};
  }
  if (withoutLeadingBlanks(line) == "end") {
    inside_ = Inside::kNo;
    justEnded_ = true;
    // The decoder reads to a line that counts no bytes, else "end" would be data: the one
    // the encoder wrote may have lost its blank on the way, so it is always written here.
    return {"`", std::string(line)};
  }
  // Only the line end goes: trailing blanks are data here.
  std::string_view whole = raw.substr(0, raw.find_last_not_of('\r') + 1);
  std::optional<std::string_view> data = uuencodedData(whole);
  // A line that counts no bytes ends the data for the decoder; a blank line between two
  // parts would look like one, so it is left out and the one before "end" written anew.
  if (!data || uuencodedCount(*data) == 0) return {};
  sizeInLines_ += static_cast<long long>(uuencodedCount(*data));
  return {std::string(*data)};
}

std::string decodedFileName(const std::string& extractedFile, long long number) {
  std::string named;
  pc::files::LineReader file(extractedFile);
  while (auto line = file.next()) {
    if (!isBeginLine(*line)) continue;
    named = plainPart(namedInBeginLine(*line));
    break;
  }
  if (named.empty()) named = "zrvldec." + binaryFileName(number).substr(9);
  std::string candidate = named;
  for (int k = 1; isTakenName(candidate); ++k) candidate = named + "." + std::to_string(k);
  return candidate;
}

std::string decodeBinary(pc::Machine& machine, const std::string& extractedFile, long long number) {
  std::string target = decodedFileName(extractedFile, number);
  std::string copy;
  pc::files::LineReader file(extractedFile);
  while (auto line = file.next()) {
    if (isBeginLine(*line))
      copy += std::string(beginKeyword(*line)) + " 644 " + target;
    else
      copy += *line;
    copy += "\n";
  }
  std::string input = workPath(kDecoderInput);
  pc::files::writeAll(input, copy);
  machine.run({kDecoder, "-o", target, input}, pc::Output::kDiscard);
  pc::files::removeFile(input);
  return target;
}

}  // namespace reader
