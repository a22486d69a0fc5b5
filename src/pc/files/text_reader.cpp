/*
 * Walks a text held whole in memory with one position, pos_, that moves forward only. An item or
 * number read skips leading blanks, takes its text and then at most one separator, so the next
 * read starts at the item that follows. Reads throw when nothing is left; blanks at the very end
 * leave atEnd() false, yet readItem() still throws on them.
 */
#include "pc/files/text_reader.h"

#include "pc/files/file_error.h"
#include "pc/files/files.h"
#include "pc/files/line_reader.h"
#include "pc/text/numbers.h"

namespace pc {

TextReader::TextReader(const std::string& path) : data_(files::readAll(path)), name_(path) {}

TextReader::TextReader(std::string content, std::string name)
    : data_(std::move(content)), name_(std::move(name)) {}

bool TextReader::atEnd() const {
  return pos_ >= data_.size();
}

void TextReader::fail() const {
  throw FileError(kInputPastEnd, name_);
}

bool TextReader::atLineEnd() const {
  return pos_ < data_.size() && (data_[pos_] == '\r' || data_[pos_] == '\n');
}

// CR LF goes as one line end, and either character alone counts as one too.
void TextReader::skipLineEnd() {
  if (pos_ < data_.size() && data_[pos_] == '\r') ++pos_;
  if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
}

std::string TextReader::readLine() {
  if (atEnd()) fail();
  files::LineSpan span = files::lineAt(data_, pos_);
  std::string line = data_.substr(pos_, span.end - pos_);
  pos_ = span.next;
  return line;
}

void TextReader::skipBlanks() {
  while (pos_ < data_.size() && data_[pos_] == ' ') ++pos_;
}

// Taking a single separator keeps empty items: "a,,b" reads as "a", "" and "b".
void TextReader::skipSeparator() {
  if (pos_ < data_.size() && data_[pos_] == ',')
    ++pos_;
  else
    skipLineEnd();
}

std::string TextReader::readItem() {
  skipBlanks();
  if (atEnd()) fail();
  std::string item;
  if (data_[pos_] == '"') {
    std::size_t close = data_.find('"', pos_ + 1);
    // Without a closing mark the item runs to the end of the text, across line ends.
    std::size_t stop = close == std::string::npos ? data_.size() : close;
    item = data_.substr(pos_ + 1, stop - pos_ - 1);
    pos_ = close == std::string::npos ? data_.size() : close + 1;
    // What follows the closing mark up to the separator belongs to no item.
    while (pos_ < data_.size() && data_[pos_] != ',' && !atLineEnd()) ++pos_;
  } else {
    std::size_t end = data_.find_first_of(",\r\n", pos_);
    if (end == std::string::npos) end = data_.size();
    item = data_.substr(pos_, end - pos_);
    pos_ = end;
  }
  skipSeparator();
  return item;
}

double TextReader::readNumber() {
  skipBlanks();
  if (atEnd()) fail();
  // "12 , 7" and "12 7" both read as 12 and then 7: the blanks go first, then a comma if one
  // stands there.
  std::size_t start = pos_;
  while (pos_ < data_.size() && data_[pos_] != ' ' && data_[pos_] != ',' && !atLineEnd()) ++pos_;
  double value = decimalValue(std::string_view(data_).substr(start, pos_ - start));
  // Blanks after a number belong to its separator.
  skipBlanks();
  skipSeparator();
  return value;
}

}  // namespace pc
