// Questions asked line by line on a text stream, each with the answer Enter gives.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace instaro {

class Dialogue {
 public:
  Dialogue(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

  // Shows "question [default]: " and reads a line; blanks at both ends are dropped, and
  // an empty line is the default. Nothing when the input has ended.
  std::optional<std::string> ask(std::string_view question, std::string_view defaultAnswer);
  void say(std::string_view line);

 private:
  std::istream& in_;
  std::ostream& out_;
};

}  // namespace instaro
