// A shared object loaded at run time: the speaking tool's driver.
#pragma once

#include <memory>
#include <string>

namespace pc {

class SharedLibrary {
 public:
  // Nothing when the file cannot be loaded as a shared object.
  static std::unique_ptr<SharedLibrary> open(const std::string& path);
  ~SharedLibrary();  // unloads it
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  void* symbol(const char* name) const;  // nullptr when missing

 private:
  explicit SharedLibrary(void* handle) : handle_(handle) {}
  void* handle_;
};

}  // namespace pc
