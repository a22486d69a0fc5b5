#include "speaker/card_description.h"

#include <cctype>
#include <string>

namespace speaker {

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

bool valueFits(char letter, std::string_view value) {
  bool port = letter == 'A' || letter == 'M' || letter == 'P' || letter == 'E';
  bool number = letter == 'I' || letter == 'D' || letter == 'H' || letter == 'T';
  if (!port && !number) return false;
  std::size_t longest = port ? 4 : 2;
  if (value.empty() || value.size() > longest) return false;
  for (char c : value) {
    auto u = static_cast<unsigned char>(c);
    if (port ? !std::isxdigit(u) : !std::isdigit(u)) return false;
  }
  return true;
}

}  // namespace

bool isCardDescription(std::string_view text) {
  std::string seen;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isBlank(text[i])) ++i;
    if (i >= text.size()) break;
    std::size_t end = i;
    while (end < text.size() && !isBlank(text[end])) ++end;
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    if (seen.find(letter) != std::string::npos ||
        !valueFits(letter, text.substr(i + 1, end - i - 1)))
      return false;
    seen += letter;
    i = end;
  }
  return seen.find('A') != std::string::npos;
}

}  // namespace speaker
