/*
 * Inflates whole buffers and computes their check values with libdeflate, which is opened on first
 * use. All calls share one table and one decompressor, so inflateWhole must not run in two threads
 * at once. wholeInflaterLoaded() must be true before the other two functions are used, as they
 * call through the table unchecked.
 */
#include "pc/archive/whole_inflater.h"

#include <dlfcn.h>
#include <libdeflate.h>

#include "pc/library_call.h"

namespace pc::archive::detail {
namespace {

struct Calls {
  decltype(&::libdeflate_alloc_decompressor) alloc = nullptr;
  decltype(&::libdeflate_deflate_decompress) decompress = nullptr;
  decltype(&::libdeflate_free_decompressor) release = nullptr;
  decltype(&::libdeflate_crc32) crc32 = nullptr;
  libdeflate_decompressor* decompressor = nullptr;  // one for the job's whole life
};

Calls load() {
  Calls calls;
  void* handle = ::dlopen(ZORAVEL_LIBDEFLATE_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return calls;
  bool all = pc::findCall(handle, "libdeflate_alloc_decompressor", calls.alloc);
  all = pc::findCall(handle, "libdeflate_deflate_decompress", calls.decompress) && all;
  all = pc::findCall(handle, "libdeflate_free_decompressor", calls.release) && all;
  all = pc::findCall(handle, "libdeflate_crc32", calls.crc32) && all;
  // Allocated only when all four calls were found, so a decompressor that is not null vouches for
  // the whole table.
  if (all) calls.decompressor = calls.alloc();
  return calls;
}

const Calls& calls() {
  static const Calls loaded = load();
  return loaded;
}

}  // namespace

bool wholeInflaterLoaded() {
  return calls().decompressor != nullptr;
}

bool inflateWhole(const void* in, std::size_t inSize, void* out, std::size_t outSize) {
  const Calls& c = calls();
  // With null for the actual size, libdeflate reports success only if the output fills `outSize`
  // exactly.
  return c.decompress(c.decompressor, in, inSize, out, outSize, nullptr) == LIBDEFLATE_SUCCESS;
}

std::uint32_t checkValueOf(const void* data, std::size_t size) {
  return calls().crc32(0, data, size);
}

}  // namespace pc::archive::detail
