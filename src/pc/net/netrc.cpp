#include "pc/net/netrc.h"

#include <cstdlib>
#include <vector>

#include "pc/files/file_error.h"
#include "pc/files/files.h"
#include "pc/text/ascii_text.h"

namespace pc::net {
namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Past the line `i` stands in, then past every line up to the first empty one: a
// macro's body.
std::size_t pastMacro(std::string_view text, std::size_t i) {
  std::size_t line = text.find('\n', i);
  while (line != std::string_view::npos) {
    std::size_t next = text.find('\n', line + 1);
    std::string_view body = text.substr(
        line + 1, next == std::string_view::npos ? std::string_view::npos : next - line - 1);
    if (body.empty() || body == "\r") return line + 1;
    line = next;
  }
  return text.size();
}

// The file's words in order; a macro's body (after "macdef NAME", up to an empty line) is
// none of them.
std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> found;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isBlank(text[i])) ++i;
    if (i >= text.size()) break;
    std::string word;
    if (text[i] == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        word += text[i];
      }
      ++i;
    } else {
      while (i < text.size() && !isBlank(text[i])) word += text[i++];
    }
    bool macroName = !found.empty() && found.back() == "macdef";
    found.push_back(std::move(word));
    if (macroName) i = pastMacro(text, i);
  }
  return found;
}

struct Entry {
  std::string machine;  // empty for "default"
  Login login;
};

std::vector<Entry> entries(std::string_view text) {
  std::vector<Entry> list;
  std::vector<std::string> w = words(text);
  for (std::size_t i = 0; i < w.size(); ++i) {
    if (w[i] == "machine" && i + 1 < w.size()) {
      list.push_back({w[++i], {}});
    } else if (w[i] == "default") {
      list.push_back({"", {}});
    } else if (list.empty() || i + 1 >= w.size()) {
      continue;
    } else if (w[i] == "login") {
      list.back().login.user = w[++i];
    } else if (w[i] == "password") {
      list.back().login.password = w[++i];
    } else if (w[i] == "account" || w[i] == "macdef") {
      ++i;
    }
  }
  return list;
}

}  // namespace

std::optional<Login> netrcEntry(std::string_view text, std::string_view host,
                                std::string_view user) {
  for (const Entry& e : entries(text)) {
    if (e.machine.empty() || !pc::equalsIgnoringCase(e.machine, host)) continue;
    if (!user.empty() && e.login.user != user) continue;
    return e.login;
  }
  return std::nullopt;
}

std::optional<std::string> netrcRefusal(const std::string& path) {
  if (path.empty() || !pc::files::isTaken(path)) return std::nullopt;
  try {
    std::string text = pc::files::readSettings(path);
    for (const Entry& e : entries(text))
      if (!e.login.password.empty()) {
        if (auto refusal = pc::files::settingsRefusal(path, pc::files::Settings::kSecret))
          return pc::files::settingsRefused(path, *refusal).what();
        break;
      }
    return std::nullopt;
  } catch (const pc::FileError& e) {
    return e.what();
  }
}

std::optional<Login> netrcLogin(const std::string& path, std::string_view host,
                                std::string_view user) {
  if (path.empty() || !pc::files::isTaken(path) || netrcRefusal(path)) return std::nullopt;
  try {
    return netrcEntry(pc::files::readSettings(path), host, user);
  } catch (const pc::FileError&) {
    return std::nullopt;
  }
}

std::string netrcPath() {
  const char* home = std::getenv("HOME");
  return home != nullptr && *home != '\0' ? std::string(home) + "/.netrc" : std::string();
}

}  // namespace pc::net
