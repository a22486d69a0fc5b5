#include "pc/files/dos_names.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "pc/files/files.h"
#include "pc/text/ascii_text.h"

namespace pc::files {

namespace {

constexpr std::size_t kBaseLength = 8;
constexpr std::size_t kExtLength = 3;
constexpr std::size_t kAliasPrefix = 6;

// The characters DOS allows in a file name, besides letters and digits. Blanks are left
// out on purpose: a blank inside a name would break the listing's fixed columns.
bool isDosCharacter(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  if (u >= 128) return true;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("$%'-_@~`!(){}^#&").find(c) != std::string_view::npos;
}

bool allDosCharacters(std::string_view text) {
  for (char c : text)
    if (!isDosCharacter(c)) return false;
  return true;
}

std::string dosCharactersOf(std::string_view text, std::size_t limit) {
  std::string out;
  for (char c : text) {
    if (out.size() == limit) break;
    if (isDosCharacter(c)) out += upperAscii(c);
  }
  return out;
}

bool equalIgnoringCase(char a, char b) {
  return upperAscii(a) == upperAscii(b);
}

// "*" matches any run, "?" one character, or nothing once the text has ended.
bool matchPart(std::string_view pattern, std::string_view text) {
  std::size_t p = 0, t = 0;
  std::size_t starAt = std::string_view::npos, starText = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      starText = t;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || equalIgnoringCase(pattern[p], text[t]))) {
      ++p;
      ++t;
    } else if (starAt != std::string_view::npos) {
      p = starAt + 1;
      t = ++starText;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '?')) ++p;
  return p == pattern.size();
}

// The parts a long name's alias is made from: leading dots dropped, the extension taken
// after the last dot.
struct AliasParts {
  std::string base;
  std::string ext;
};

AliasParts aliasPartsOf(std::string_view name) {
  std::size_t first = name.find_first_not_of('.');
  name = first == std::string_view::npos ? std::string_view() : name.substr(first);
  std::size_t dot = name.rfind('.');
  AliasParts parts;
  if (dot == std::string_view::npos) {
    parts.base = dosCharactersOf(name, std::string::npos);
  } else {
    parts.base = dosCharactersOf(name.substr(0, dot), std::string::npos);
    parts.ext = dosCharactersOf(name.substr(dot + 1), kExtLength);
  }
  if (parts.base.empty()) parts.base.push_back('_');
  return parts;
}

std::string aliasWithNumber(const AliasParts& parts, int number) {
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "~" + std::string.
  std::string tail = "~";
  tail += std::to_string(number);
  std::size_t prefix = std::min(kAliasPrefix, kBaseLength - std::min(kBaseLength, tail.size()));
  std::string alias = parts.base.substr(0, prefix) + tail;
  if (!parts.ext.empty()) {
    alias += '.';
    alias += parts.ext;
  }
  return alias;
}

}  // namespace

bool fitsShortName(std::string_view name) {
  std::size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  if (base.empty() || base.size() > kBaseLength || !allDosCharacters(base)) return false;
  if (dot == std::string_view::npos) return true;
  std::string_view ext = name.substr(dot + 1);
  return !ext.empty() && ext.size() <= kExtLength && allDosCharacters(ext);
}

std::vector<std::string> shortNamesFor(const std::vector<std::string>& sortedRealNames) {
  std::vector<std::string> shortNames(sortedRealNames.size());
  std::unordered_set<std::string> taken;
  for (std::size_t i = 0; i < sortedRealNames.size(); ++i) {
    if (!fitsShortName(sortedRealNames[i])) continue;
    std::string upper = upperAscii(sortedRealNames[i]);
    if (taken.insert(upper).second) shortNames[i] = std::move(upper);
  }
  // The next number to try per prefix and extension, so a crowded directory stays linear.
  std::unordered_map<std::string, int> nextNumber;
  for (std::size_t i = 0; i < sortedRealNames.size(); ++i) {
    if (!shortNames[i].empty()) continue;
    AliasParts parts = aliasPartsOf(sortedRealNames[i]);
    std::string key = parts.base.substr(0, kAliasPrefix);
    key += '.';
    key += parts.ext;
    int& number = nextNumber.try_emplace(key, 1).first->second;
    std::string alias = aliasWithNumber(parts, number);
    while (taken.count(alias)) alias = aliasWithNumber(parts, ++number);
    ++number;
    taken.insert(alias);
    shortNames[i] = std::move(alias);
  }
  return shortNames;
}

NameParts splitName(std::string_view name) {
  if (name == "." || name == "..") return {name, {}};
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {name, {}};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

bool wildcardMatch(std::string_view pattern, std::string_view name) {
  std::size_t dot = pattern.rfind('.');
  if (dot == std::string_view::npos) return matchPart(pattern, name);
  std::string_view basePattern = pattern.substr(0, dot);
  if (basePattern.empty()) basePattern = "*";  // ".000" stands for every name with that extension
  NameParts parts = splitName(name);
  return matchPart(basePattern, parts.base) && matchPart(pattern.substr(dot + 1), parts.ext);
}

}  // namespace pc::files
