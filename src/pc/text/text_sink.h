// Where a program's own lines go before or after its screen (help, refusals, notes):
// the C library's standard output or error, or a string that keeps them. Not an
// iostream: a program that writes only through this links and starts none of the
// streams' locale machinery, which is a good part of its code touched at start.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace pc {

class TextSink {
 public:
  // Keeps what is written, for kept().
  TextSink() = default;
  explicit TextSink(std::FILE* file) : file_(file) {}

  TextSink& operator<<(std::string_view text) {
    if (file_ != nullptr)
      std::fwrite(text.data(), 1, text.size(), file_);
    else
      kept_ += text;
    return *this;
  }
  TextSink& operator<<(char c) { return *this << std::string_view(&c, 1); }

  const std::string& kept() const { return kept_; }

 private:
  std::FILE* file_ = nullptr;
  std::string kept_;
};

}  // namespace pc
