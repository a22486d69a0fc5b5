#include "instaro/dialogue.h"

#include <istream>
#include <ostream>

namespace instaro {

namespace {

std::string trimmed(const std::string& line) {
  constexpr const char* kBlanks = " \t\r";
  std::size_t first = line.find_first_not_of(kBlanks);
  if (first == std::string::npos) return {};
  return line.substr(first, line.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

std::optional<std::string> Dialogue::ask(std::string_view question,
                                         std::string_view defaultAnswer) {
  out_ << question;
  if (!defaultAnswer.empty()) out_ << " [" << defaultAnswer << "]";
  out_ << ": " << std::flush;
  std::string line;
  if (!std::getline(in_, line)) {
    out_ << '\n';
    return std::nullopt;
  }
  std::string answer = trimmed(line);
  return answer.empty() ? std::string(defaultAnswer) : answer;
}

void Dialogue::say(std::string_view line) {
  out_ << line << '\n' << std::flush;
}

}  // namespace instaro
