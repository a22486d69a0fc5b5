#include "qwk/board_list.h"

#include <algorithm>
#include <array>

#include "pc/files/text_reader.h"
#include "pc/text/ascii_text.h"
#include "pc/text/numbers.h"

namespace qwk {
namespace {

constexpr std::size_t kMaxIdLength = 8;
constexpr std::array<std::string_view, 5> kSchemes = {"ftp://", "ftps://", "sftp://", "http://",
                                                      "https://"};

bool isAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

// The line without its comment: "#" at its start or after a blank.
std::string_view withoutComment(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
      return line.substr(0, i);
  return line;
}

std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> found;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) found.emplace_back(text.substr(start, i - start));
  }
  return found;
}

// "user@host:port" of a URL.
std::string_view authorityOf(std::string_view url) {
  std::size_t start = url.find("://");
  if (start == std::string_view::npos) return {};
  std::string_view rest = url.substr(start + 3);
  return rest.substr(0, rest.find('/'));
}

struct Unit {
  std::string_view name;
  std::uint64_t size;
};
constexpr std::array<Unit, 4> kSizeUnits = {
    {{"bytes", 1}, {"kB", 1024}, {"MB", 1024 * 1024}, {"GB", 1024 * 1024 * 1024}}};
constexpr std::array<Unit, 3> kTimeUnits = {{{"s", 1}, {"min", 60}, {"h", 3600}}};

// "64 MB" or "64MB": a whole number above zero and a unit of `units`, as a count of the
// smallest unit.
template <std::size_t N>
std::optional<std::uint64_t> amount(std::string value, const std::array<Unit, N>& units) {
  value.erase(std::remove_if(value.begin(), value.end(), [](char c) { return c == ' '; }),
              value.end());
  std::size_t digits = 0;
  while (digits < value.size() && isAsciiDigit(value[digits])) ++digits;
  std::optional<std::uint64_t> number = pc::wholeNumber<std::uint64_t>(value.substr(0, digits));
  std::string unit = value.substr(digits);
  for (const Unit& u : units)
    if (number && *number > 0 && pc::equalsIgnoringCase(unit, u.name) &&
        *number <= UINT64_MAX / u.size)
      return *number * u.size;
  return std::nullopt;
}

template <std::size_t N>
std::string amountText(std::uint64_t count, const std::array<Unit, N>& units) {
  for (std::size_t i = N; i-- > 1;)
    if (count % units[i].size == 0)
      return std::to_string(count / units[i].size) + " " + std::string(units[i].name);
  return std::to_string(count) + " " + std::string(units[0].name);
}

// A "NAME = VALUE" line: a board ID never holds "=".
bool isSetting(const std::vector<std::string>& fields) {
  return fields[0].find('=') != std::string::npos ||
         (fields.size() > 1 && fields[1].front() == '=');
}

// What is wrong with the setting line; nothing when `limits` took it.
std::optional<std::string> takeSetting(std::string_view line, RunLimits& limits) {
  std::size_t equals = line.find('=');
  std::string name = pc::trimBlanks(line.substr(0, equals));
  std::string value = pc::trimBlanks(line.substr(equals + 1));
  if (name == kPacketSizeSetting) {
    std::optional<std::uint64_t> bytes = amount(value, kSizeUnits);
    if (!bytes) return std::string(kPacketSizeSetting) + " is a size such as 64 MB (kB, MB, GB)";
    limits.packetBytes = *bytes;
    return std::nullopt;
  }
  if (name == kBoardTimeSetting) {
    std::optional<std::uint64_t> seconds = amount(value, kTimeUnits);
    if (!seconds || *seconds > INT64_MAX)
      return std::string(kBoardTimeSetting) + " is a time such as 15 min (s, min, h)";
    limits.boardSeconds = static_cast<std::int64_t>(*seconds);
    return std::nullopt;
  }
  return "no setting " + name + " (there are " + kPacketSizeSetting + " and " + kBoardTimeSetting +
         ")";
}

}  // namespace

std::string sizeText(std::uint64_t bytes) {
  return amountText(bytes, kSizeUnits);
}

std::string timeText(std::int64_t seconds) {
  return amountText(static_cast<std::uint64_t>(seconds), kTimeUnits);
}

std::string urlHost(std::string_view url) {
  std::string_view authority = authorityOf(url);
  std::size_t at = authority.rfind('@');
  return std::string(at == std::string_view::npos ? authority : authority.substr(at + 1));
}

std::string urlUser(std::string_view url) {
  std::string_view authority = authorityOf(url);
  std::size_t at = authority.rfind('@');
  return at == std::string_view::npos ? "" : std::string(authority.substr(0, at));
}

std::optional<std::string> idProblem(std::string_view id) {
  if (id.empty() || id.size() > kMaxIdLength)
    return "a board ID has 1 to 8 letters and digits, such as MYBOARD";
  if (!isAsciiLetter(id[0])) return "a board ID begins with a letter";
  for (char c : id)
    if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '-' && c != '_')
      return "a board ID holds only letters, digits, - and _";
  return std::nullopt;
}

std::optional<std::string> urlProblem(std::string_view url) {
  auto scheme = std::find_if(kSchemes.begin(), kSchemes.end(),
                             [&](std::string_view s) { return url.substr(0, s.size()) == s; });
  if (scheme == kSchemes.end())
    return "the URL begins with ftp://, ftps://, sftp://, http:// or https://";
  std::string_view authority = authorityOf(url);
  std::size_t at = authority.rfind('@');
  std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
  if (host.empty() || host[0] == ':') return "the URL names no host";
  if (at != std::string_view::npos && authority.substr(0, at).find(':') != std::string_view::npos)
    return "a password does not belong in mailrun.cfg: put it in ~/.netrc, or type it when asked";
  for (char c : url)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) return "the URL holds a blank";
  return std::nullopt;
}

BoardList readBoardList(std::string_view text, const std::string& fileName) {
  BoardList list;
  pc::TextReader in{std::string(text), fileName};
  for (int number = 1; !in.atEnd(); ++number) {
    std::string line = in.readLine();
    std::string_view text = withoutComment(line);
    std::vector<std::string> fields = words(text);
    if (fields.empty()) continue;
    auto problem = [&](const std::string& what) {
      list.problems.push_back(fileName + " line " + std::to_string(number) + ": " + what);
    };
    if (isSetting(fields)) {
      if (std::optional<std::string> wrong = takeSetting(text, list.limits)) problem(*wrong);
      continue;
    }
    if (fields.size() != 2) {
      problem("expected a board ID and a URL, such as MYBOARD ftps://bbs.example.org/");
      continue;
    }
    if (auto wrong = idProblem(fields[0])) {
      problem(*wrong);
      continue;
    }
    if (auto wrong = urlProblem(fields[1])) {
      problem(*wrong);
      continue;
    }
    if (std::any_of(list.boards.begin(), list.boards.end(),
                    [&](const Board& b) { return pc::equalsIgnoringCase(b.id, fields[0]); })) {
      problem("board " + fields[0] + " is already named above");
      continue;
    }
    std::string url = fields[1];
    if (url.back() != '/') url += '/';
    list.boards.push_back({fields[0], url, number});
  }
  return list;
}

bool takesReplies(std::string_view url) {
  return url.substr(0, 4) != "http";
}

std::string boardLine(std::string_view id, std::string_view url) {
  return std::string(id) + " " + std::string(url) + "\n";
}

std::string packetName(std::string_view id) {
  return pc::upperAscii(id) + ".QWK";
}
std::string replyName(std::string_view id) {
  return pc::upperAscii(id) + ".REP";
}

}  // namespace qwk
