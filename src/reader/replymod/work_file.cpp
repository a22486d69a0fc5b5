#include "reader/replymod/work_file.h"

#include "pc/files/files.h"

namespace reader {

namespace {

bool endsWithLineEnd(const std::string& text) {
  return text.empty() || text.back() == '\n' || text.back() == '\r';
}

}  // namespace

pc::files::LineReader workFileLines(const std::string& path) {
  return pc::files::LineReader(path, 0, pc::files::TextEnd::kCtrlZ);
}

long long countLines(const std::string& path) {
  pc::files::LineReader lines = workFileLines(path);
  long long n = 0;
  while (lines.next()) ++n;
  return n;
}

void createWorkFileIfMissing(const std::string& path) {
  if (!pc::files::exists(path)) pc::files::writeAll(path, {});
}

std::optional<std::string> appendFileTo(const std::string& workFile, const std::string& appended,
                                        pc::Charset userCharset, bool utf8Work) {
  if (!pc::files::exists(appended) || pc::files::isDirectory(appended)) return std::nullopt;
  if (std::optional<std::string> refusal = pc::files::settingsRefusal(appended)) return refusal;
  std::string added = pc::files::readSettings(appended);
  std::string addition =
      utf8Work ? pc::userToUtf8(added, userCharset) : pc::userToCp437(added, userCharset);
  std::string text = pc::files::exists(workFile) ? pc::files::readAll(workFile) : std::string();
  if (!endsWithLineEnd(text)) addition.insert(0, "\r\n");
  pc::files::append(workFile, addition);
  return std::nullopt;
}

}  // namespace reader
