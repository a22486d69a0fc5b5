// A growing run of bytes that is not filled before it is written: text put together
// in large amounts (a reading pass writes hundreds of megabytes) is written once, where
// a std::string would clear every byte it grows by first.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace pc {

class TextBuffer {
 public:
  TextBuffer() = default;
  explicit TextBuffer(std::size_t capacity) { reserve(capacity); }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const char* data() const { return bytes_.get(); }
  char* data() { return bytes_.get(); }
  std::string_view view() const { return {bytes_.get(), size_}; }
  std::string str() const { return std::string(view()); }
  char back() const { return bytes_[size_ - 1]; }

  void reserve(std::size_t capacity);
  void clear() { size_ = 0; }
  // Cut back to `size` bytes (no more than it holds).
  void truncate(std::size_t size) { size_ = size < size_ ? size : size_; }

  // At least `count` bytes to write after the end, not yet part of the text: the writer
  // ends them with end().
  char* room(std::size_t count) {
    if (capacity_ - size_ < count) grow(count);
    return bytes_.get() + size_;
  }
  // The text now ends at `at`, within the room asked for last.
  void end(const char* at) { size_ = static_cast<std::size_t>(at - bytes_.get()); }

  void append(std::string_view text) {
    char* at = room(text.size());
    if (!text.empty()) std::char_traits<char>::copy(at, text.data(), text.size());
    size_ += text.size();
  }
  // A short run is written as a whole stretch of a fixed length (room is kept for it),
  // which takes a few stores and no call.
  void append(std::size_t count, char c) {
    constexpr std::size_t kStretch = 32;
    char* at = room(count < kStretch ? kStretch : count);
    if (count < kStretch)
      std::char_traits<char>::assign(at, kStretch, c);
    else
      std::char_traits<char>::assign(at, count, c);
    size_ += count;
  }
  TextBuffer& operator+=(std::string_view text) {
    append(text);
    return *this;
  }
  TextBuffer& operator+=(char c) {
    *room(1) = c;
    ++size_;
    return *this;
  }

 private:
  void grow(std::size_t count);

  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace pc
