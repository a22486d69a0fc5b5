#include "reader/voicefil/speech_cleanup.h"

#include <algorithm>
#include <cstddef>

#include "pc/text/ascii_text.h"
#include "pc/text/cp437.h"
#include "qwk/text.h"

namespace reader::voicefil {

namespace {

constexpr std::size_t kColourCodeReach = 5;  // an @ this close to the start is a colour code
constexpr std::size_t kColourCodeSize = 4;   // "@X1F"

bool isAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

bool isHexDigit(char c) {
  return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isTearLine(std::string_view line) {
  return line.starts_with("---") && (line.size() == 3 || line[3] == ' ');
}

bool isRoutingLine(std::string_view line) {
  return line.starts_with("SEEN-BY:") || line.starts_with("PATH:");
}

bool isSaidAsNothing(std::string_view line) {
  return qwk::isKludgeLine(line) || isTearLine(line) || isRoutingLine(line);
}

constexpr std::string_view kOriginStart = " * Origin:";

// The board's name without its network address: "Harbor Lights (1:234/5)" is "Harbor
// Lights".
std::string spokenOrigin(std::string_view line) {
  std::string_view rest = line.substr(kOriginStart.size());
  while (rest.ends_with(' ')) rest.remove_suffix(1);
  std::size_t open = rest.rfind('(');
  if (rest.ends_with(')') && open != std::string_view::npos &&
      rest.substr(open).find_first_of(":/") != std::string_view::npos)
    rest = rest.substr(0, open);
  return "origin, " + std::string(rest);
}

// "begin 644 name": the first line of a uuencoded file.
bool beginsEncodedFile(std::string_view line) {
  if (!line.starts_with("begin ") || line.size() < 11 || line[9] != ' ') return false;
  for (char c : line.substr(6, 3))
    if (c < '0' || c > '7') return false;
  return true;
}

// A line of uuencoded data: its first character gives the count of bytes it holds, and
// every character stands for six bits.
bool isEncodedData(std::string_view line) {
  if (line.empty()) return false;
  for (char c : line)
    if (c < ' ' || c > '`') return false;
  std::size_t bytes = static_cast<std::size_t>(line[0] - ' ') & 63;
  std::size_t needed = 1 + (bytes + 2) / 3 * 4;
  return line.size() >= needed && line.size() <= needed + 2;  // some writers pad or check
}

std::string encodedFileSummary(int lines) {
  return "encoded file, " + std::to_string(lines) + (lines == 1 ? " line" : " lines");
}

// Dots said as "dot" and at signs as "at": the filter would end a sentence at a dot.
std::string spokenAddressPart(std::string_view part) {
  std::string spoken;
  for (char c : part) {
    if (c == '.')
      spoken += " dot ";
    else if (c == '@')
      spoken += " at ";
    else
      spoken += c;
  }
  return spoken;
}

bool isAddressCharacter(char c) {
  return isAsciiLetter(c) || isAsciiDigit(c) || c == '.' || c == '-' || c == '_' || c == '+' ||
         c == '%';
}

// A domain has a dot between letters or digits: "example.com".
bool isDomain(std::string_view text) {
  std::size_t dot = text.find('.');
  if (dot == 0 || dot == std::string_view::npos || text.ends_with('.')) return false;
  for (char c : text)
    if (!isAddressCharacter(c)) return false;
  return true;
}

bool isEmailAddress(std::string_view word) {
  std::size_t at = word.find('@');
  if (at == 0 || at == std::string_view::npos) return false;
  for (char c : word.substr(0, at))
    if (!isAddressCharacter(c)) return false;
  return isDomain(word.substr(at + 1));
}

struct LinkKind {
  std::string_view start;
  std::string_view said;
};

// How each kind of address begins, and what the listener is told it is.
constexpr LinkKind kLinkKinds[] = {
    {"http://", "web address"}, {"https://", "web address"},     {"www.", "web address"},
    {"ftp://", "ftp address"},  {"telnet://", "telnet address"}, {"gopher://", "gopher address"},
};

const LinkKind* linkKindOf(std::string_view word) {
  for (const LinkKind& kind : kLinkKinds)
    if (word.size() > kind.start.size() &&
        pc::lowerAscii(word.substr(0, kind.start.size())) == kind.start)
      return &kind;
  return nullptr;
}

// An address is one unit, said by its kind, its host and its port, never its path:
// "telnet://bbs.example.com:23" is "telnet address bbs dot example dot com port 23".
std::string spokenLink(std::string_view word) {
  const LinkKind* kind = linkKindOf(word);
  std::size_t scheme = word.find("://");
  std::string_view host = scheme == std::string_view::npos ? word : word.substr(scheme + 3);
  std::size_t hostEnd = std::min(host.find_first_of("/:?#"), host.size());
  std::string said = std::string(kind->said) + " " + spokenAddressPart(host.substr(0, hostEnd));
  std::string_view tail = host.substr(hostEnd);
  if (tail.starts_with(':')) {
    std::size_t portEnd = std::min(tail.find_first_not_of("0123456789", 1), tail.size());
    if (portEnd > 1) said += " port " + std::string(tail.substr(1, portEnd - 1));
  }
  return said;
}

bool isLink(std::string_view word) {
  return linkKindOf(word) != nullptr;
}

// The top-level domains a host named without "www." or a scheme must end in, so that
// run-together sentences ("end.The", "e.g.", "3.5") are not taken for hosts: the common
// generic ones and the countries' own.
constexpr std::string_view kGenericDomains[] = {
    "com", "org",  "net",  "edu",    "gov",  "mil",  "int",  "info", "biz",  "name",
    "pro", "aero", "coop", "museum", "mobi", "asia", "tel",  "jobs", "cat",  "travel",
    "app", "dev",  "xyz",  "online", "site", "club", "shop", "tech", "blog", "arpa",
};
constexpr std::string_view kCountryDomains =
    "ac ad ae af ag ai al am ao aq ar as at au aw ax az ba bb bd be bf bg bh bi bj bm bn "
    "bo br bs bt bw by bz ca cc cd cf cg ch ci ck cl cm cn co cr cu cv cw cx cy cz de dj "
    "dk dm do dz ec ee eg er es et eu fi fj fk fm fo fr ga gd ge gf gg gh gi gl gm gn gp "
    "gq gr gs gt gu gw gy hk hm hn hr ht hu id ie il im in io iq ir is it je jm jo jp ke "
    "kg kh ki km kn kp kr kw ky kz la lb lc li lk lr ls lt lu lv ly ma mc md me mg mh mk "
    "ml mm mn mo mp mq mr ms mt mu mv mw mx my mz na nc ne nf ng ni nl no np nr nu nz om "
    "pa pe pf pg ph pk pl pm pn pr ps pt pw py qa re ro rs ru rw sa sb sc sd se sg sh si "
    "sk sl sm sn so sr ss st su sv sx sy sz tc td tf tg th tj tk tl tm tn to tr tt tv tw "
    "tz ua ug uk us uy uz va vc ve vg vi vn vu wf ws ye yt za zm zw";

bool isTopLevelDomain(std::string_view label) {
  // All in small letters or all in capitals: "It" after a dot starts a sentence.
  std::string lower = pc::lowerAscii(label);
  if (label != lower && label != pc::upperAscii(label)) return false;
  for (char c : lower)
    if (!isAsciiLetter(c)) return false;
  if (lower.size() == 2) {
    for (std::size_t at = 0; at + 2 <= kCountryDomains.size(); at += 3)
      if (kCountryDomains.substr(at, 2) == lower) return true;
    return false;
  }
  for (std::string_view domain : kGenericDomains)
    if (domain == lower) return true;
  return false;
}

// Letters, digits and inner hyphens.
bool isHostLabel(std::string_view label) {
  if (label.empty() || label.front() == '-' || label.back() == '-') return false;
  for (char c : label)
    if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '-') return false;
  return true;
}

// "example.org", "ftp.example.com": labels between dots, the last a top-level domain.
bool isBareHost(std::string_view text) {
  std::size_t lastDot = text.rfind('.');
  if (lastDot == std::string_view::npos || !isTopLevelDomain(text.substr(lastDot + 1)))
    return false;
  for (std::size_t at = 0; at <= lastDot;) {
    std::size_t dot = text.find('.', at);
    if (!isHostLabel(text.substr(at, dot - at))) return false;
    at = dot + 1;
  }
  return true;
}

// A host is said as one unit, with its port (a board's telnet address needs it); with a
// path after it, it is a link.
std::string spokenBareHost(std::string_view word) {
  std::size_t hostEnd = std::min(word.find_first_of("/:"), word.size());
  std::string said = spokenAddressPart(word.substr(0, hostEnd));
  std::string_view tail = word.substr(hostEnd);
  if (tail.starts_with(':')) {
    std::size_t portEnd = std::min(tail.find('/'), tail.size());
    said += " port " + std::string(tail.substr(1, portEnd - 1));
    tail = tail.substr(portEnd);
  }
  return tail.empty() ? said : "link " + said;
}

// What may follow a host in the same word: a path, or a port number and a path.
bool isHostTail(std::string_view tail) {
  if (tail.empty() || tail.front() == '/') return true;
  if (tail.front() != ':') return false;
  std::size_t portEnd = tail.find_first_not_of("0123456789", 1);
  if (portEnd == 1) return false;
  return portEnd == std::string_view::npos || tail[portEnd] == '/';
}

bool beginsWithBareHost(std::string_view word) {
  std::size_t end = std::min(word.find_first_of("/:"), word.size());
  return isBareHost(word.substr(0, end)) && isHostTail(word.substr(end));
}

bool isWrapping(char c) {
  return c == '<' || c == '>' || c == '(' || c == ')' || c == '[' || c == ']' || c == '"' ||
         c == '\'' || c == ',' || c == '.' || c == ';' || c == ':' || c == '!' || c == '?';
}

// One word with the marks around it kept: "<bob@example.com>," keeps "<" and ">,".
std::string spokenWord(std::string_view word) {
  std::size_t first = 0;
  while (first < word.size() && isWrapping(word[first])) ++first;
  std::size_t last = word.size();
  while (last > first && isWrapping(word[last - 1])) --last;
  std::string_view core = word.substr(first, last - first);
  std::string said;
  if (isLink(core))
    said = spokenLink(core);
  else if (isEmailAddress(core))
    said = spokenAddressPart(core);
  else if (beginsWithBareHost(core))
    said = spokenBareHost(core);
  else
    return std::string(word);
  return std::string(word.substr(0, first)) + said + std::string(word.substr(last));
}

std::string withAddressesSpoken(std::string_view line) {
  std::string spoken;
  for (std::size_t at = 0; at < line.size();) {
    std::size_t end = line.find(' ', at);
    if (end == std::string_view::npos) end = line.size();
    spoken += spokenWord(line.substr(at, end - at));
    if (end < line.size()) spoken += ' ';
    at = end + 1;
  }
  return spoken;
}

bool isColourCode(std::string_view text, std::size_t at) {
  return at + kColourCodeSize <= text.size() && text[at] == '@' &&
         (text[at + 1] == 'X' || text[at + 1] == 'x') && isHexDigit(text[at + 2]) &&
         isHexDigit(text[at + 3]);
}

std::string withoutColourCodes(std::string_view line) {
  std::string kept;
  for (std::size_t at = 0; at < line.size(); ++at) {
    if (isColourCode(line, at))
      at += kColourCodeSize - 1;
    else
      kept += line[at];
  }
  return kept;
}

// Text written in the Windows code page has its apostrophe on the byte of CP437's "Æ"; no
// language has that capital between small letters ("don't"), so it is said as one.
constexpr char kForeignApostrophe = '\x92';

bool isSmallLetter(char c) {
  return c >= 'a' && c <= 'z';
}

std::string withApostrophes(std::string text) {
  for (std::size_t at = 1; at + 1 < text.size(); ++at)
    if (text[at] == kForeignApostrophe && isSmallLetter(text[at - 1]) &&
        isSmallLetter(text[at + 1]))
      text[at] = '\'';
  return text;
}

// The rest of the line as the filter is to read it; empty when it is not said.
std::string cleanedText(std::string_view line) {
  if (isSaidAsNothing(line)) return {};
  if (line.starts_with(kOriginStart)) return spokenOrigin(line);
  std::string spoken = withAddressesSpoken(line);
  // A line with an at sign near its start left (no address) is a line of colour codes.
  if (spoken.substr(0, kColourCodeReach).find('@') != std::string::npos) return {};
  return withApostrophes(withoutColourCodes(spoken));
}

// A line drawn in characters (art, a rule): at least a few marks, few letters or digits
// among them. Spelling it out would take seconds and say nothing.
bool isPictureLine(std::string_view line) {
  constexpr int kFewestMarks = 5;
  int marks = 0, words = 0;
  for (char c : line) {
    auto code = static_cast<unsigned char>(c);
    if (c == ' ') continue;
    if (isAsciiLetter(c) || isAsciiDigit(c) || pc::isAccentedLetter(code))
      ++words;
    else
      ++marks;
  }
  return marks >= kFewestMarks && words * 3 <= marks;
}

// One such line alone is a rule, left out; a picture is said by its size once it ends.
void endPicture(CleanupState& state, std::vector<std::string>& texts) {
  if (state.pictureLines > 1)
    texts.push_back("picture, " + std::to_string(state.pictureLines) + " lines");
  state.pictureLines = 0;
}

void addCleaned(std::string_view line, std::vector<std::string>& texts) {
  std::string text = cleanedText(line);
  if (!text.empty()) texts.push_back(std::move(text));
}

}  // namespace

std::vector<std::string> cleanedLines(std::string_view line, CleanupState& state) {
  std::vector<std::string> texts;
  if (state.encodedLines >= 0) {
    if (line == "end") {
      texts.push_back(encodedFileSummary(state.encodedLines));
      state.encodedLines = -1;
      return texts;
    }
    if (isEncodedData(line)) {
      ++state.encodedLines;
      return texts;
    }
    // An encoded file cut short: what follows is text again.
    texts.push_back(encodedFileSummary(state.encodedLines));
    state.encodedLines = -1;
  }
  if (isPictureLine(line)) {
    ++state.pictureLines;
    return texts;
  }
  endPicture(state, texts);
  if (beginsEncodedFile(line)) {
    state.encodedLines = 0;
    return texts;
  }
  addCleaned(line, texts);
  return texts;
}

}  // namespace reader::voicefil
