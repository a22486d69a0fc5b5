// One call of a library loaded at run time with dlopen, found by name: the programs link
// none of these libraries, so each is mapped only by the process that uses it.
#pragma once

#include <dlfcn.h>

namespace pc {

// Sets `call` to the library's function of that name; false when it has none.
template <typename F>
bool findCall(void* handle, const char* name, F& call) {
  call = reinterpret_cast<F>(::dlsym(handle, name));
  return call != nullptr;
}

}  // namespace pc
