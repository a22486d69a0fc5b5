// The readable description of a packet that mkqwk builds from (see tools/mkqwk.md).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "mkqwk_lib/packet.h"

namespace mkqwk {

class DescriptionError : public std::runtime_error {
 public:
  DescriptionError(int line, const std::string& message)
      : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

Packet parseDescription(std::string_view description);

// A value as written: blanks at both ends dropped unless it is in double quotation
// marks; \xHH stands for the byte HH and \\ for a backslash.
std::string decodeValue(std::string_view written);
std::string decodeEscapes(std::string_view written);

}  // namespace mkqwk
