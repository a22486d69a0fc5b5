#include "reader/replymod/work_file.h"

#include "pc/files.h"

namespace reader {

namespace {

constexpr int kEndOfFile = 0x1A;

bool endsWithLineEnd(const std::string& text) {
  return text.empty() || text.back() == '\n' || text.back() == '\r';
}

}  // namespace

WorkFileLines::WorkFileLines(const std::string& path)
    : in_(pc::files::resolve(path), std::ios::binary) {
  ended_ = !in_.is_open();
}

std::optional<std::string> WorkFileLines::next() {
  if (ended_) return std::nullopt;
  std::string line;
  for (;;) {
    int c = in_.get();
    if (c == std::char_traits<char>::eof() || c == kEndOfFile) {
      ended_ = true;
      if (line.empty()) return std::nullopt;
      return line;
    }
    if (c == '\n') return line;
    if (c == '\r') {
      if (in_.peek() == '\n') in_.get();
      return line;
    }
    line += static_cast<char>(c);
  }
}

long long countLines(const std::string& path) {
  WorkFileLines lines(path);
  long long n = 0;
  while (lines.next()) ++n;
  return n;
}

void createWorkFileIfMissing(const std::string& path) {
  if (!pc::files::exists(path)) pc::files::writeAll(path, {});
}

void appendFileTo(const std::string& workFile, const std::string& appended) {
  if (!pc::files::exists(appended) || pc::files::isDirectory(appended)) return;
  std::string addition = pc::files::readAll(appended);
  std::string text = pc::files::exists(workFile) ? pc::files::readAll(workFile) : std::string();
  if (!endsWithLineEnd(text)) addition.insert(0, "\r\n");
  pc::files::append(workFile, addition);
}

}  // namespace reader
