// Reading a text file the PC way: whole lines, or items (commas and line ends separate
// items, leading blanks are skipped, an item that begins with a double quotation mark
// runs to its closing mark; a number item also ends at a blank). Reading past the end is
// "Input past end of file".
#pragma once

#include <string>
#include <string_view>

namespace pc {

class TextReader {
 public:
  // Reads the whole file; a missing file is "File not found".
  explicit TextReader(const std::string& path);
  // Reads text already in memory; `name` is reported in errors.
  TextReader(std::string content, std::string name);

  bool atEnd() const;
  std::string readLine();  // up to CR LF, CR or LF
  std::string readItem();
  double readNumber();  // the value as pc::decimalValue reads it

 private:
  void fail() const;
  bool atLineEnd() const;
  void skipLineEnd();
  void skipBlanks();
  void skipSeparator();

  std::string data_;
  std::string name_;
  std::size_t pos_ = 0;
};

}  // namespace pc
