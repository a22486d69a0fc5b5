// A library loaded at run time with dlopen and its calls found by name: the programs link
// none of these libraries, so each is mapped only by the process that uses it.
#pragma once

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace pc {

// Sets `call` to the library's function of that name; false when it has none.
template <typename F>
bool findCall(void* handle, const char* name, F& call) {
  call = reinterpret_cast<F>(::dlsym(handle, name));
  return call != nullptr;
}

// Loads the library `file` names (a soname for the loader's own search, or a whole path in
// the system's library folder) and hands it to `findCalls`, which finds what it needs and
// says whether all was there. Kept loaded for the rest of the process.
template <typename FindCalls>
bool loadLibrary(const char* file, FindCalls findCalls) {
  void* handle = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
  return handle != nullptr && findCalls(handle);
}

// The calls of a library its callers check is loaded before they use it: reaching here
// without it is a fault of ours, ended with the library's name.
template <typename Calls>
const Calls& checkedCalls(const Calls& calls, const char* file) {
  if (!calls.loaded) {
    std::fprintf(stderr, "zoravel: %s is missing\n", file);
    std::abort();
  }
  return calls;
}

}  // namespace pc
