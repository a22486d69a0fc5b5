/*
 * Moves the text to a larger block when an append needs it; at least doubling keeps repeated small
 * appends from copying it each time.
 */
#include "pc/text/text_buffer.h"

#include <algorithm>
#include <cstring>

namespace pc {

void TextBuffer::reserve(std::size_t capacity) {
  if (capacity <= capacity_) return;
  std::unique_ptr<char[]> bytes = std::make_unique_for_overwrite<char[]>(capacity);
  if (size_ > 0) std::memcpy(bytes.get(), bytes_.get(), size_);
  bytes_ = std::move(bytes);
  capacity_ = capacity;
}

void TextBuffer::grow(std::size_t count) {
  reserve(std::max({size_ + count, 2 * capacity_, std::size_t{256}}));
}

}  // namespace pc
