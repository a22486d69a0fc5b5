// Inflating a whole deflated entry in one call with the fastest inflater the system has,
// loaded at run time by the archive job that unpacks, like libzip: no other program maps it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc::archive::detail {

// False when the inflater is not installed: the entry is then inflated as it is read.
bool wholeInflaterLoaded();

// Inflates `in` into exactly `outSize` bytes at `out`; false when the data is damaged or
// does not give exactly that many bytes.
bool inflateWhole(const void* in, std::size_t inSize, void* out, std::size_t outSize);

// The ZIP check value of `size` bytes.
std::uint32_t checkValueOf(const void* data, std::size_t size);

}  // namespace pc::archive::detail
