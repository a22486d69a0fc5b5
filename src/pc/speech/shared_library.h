// A shared object loaded at run time: the speaking tool's driver, or a library only
// one way of speaking needs.
#pragma once

#include <memory>
#include <string>

namespace pc {

class SharedLibrary {
 public:
  // Nothing when the file cannot be loaded as a shared object.
  static std::unique_ptr<SharedLibrary> open(const std::string& path);
  // A library of the system by its name ("libspeechd.so.2"), found where the dynamic
  // linker finds the libraries a program is linked with.
  static std::unique_ptr<SharedLibrary> openSystem(const std::string& name);
  ~SharedLibrary();  // unloads it
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  void* symbol(const char* name) const;  // nullptr when missing

 private:
  explicit SharedLibrary(void* handle) : handle_(handle) {}
  void* handle_;
};

}  // namespace pc
