// A failing file operation: the error's name as the PC reports it and the path.
#pragma once

#include <stdexcept>
#include <string>

namespace pc {

inline constexpr const char* kFileNotFound = "File not found";
inline constexpr const char* kInputPastEnd = "Input past end of file";
inline constexpr const char* kDiskFull = "Disk full";
inline constexpr const char* kPathNotFound = "Path not found";
inline constexpr const char* kPermissionDenied = "Permission denied";
inline constexpr const char* kNotOwnFolder = "Not a folder of your own (a link, or not yours)";
inline constexpr const char* kNotOwnFile = "Not a file of your own (a link, or not yours)";

class FileError : public std::runtime_error {
 public:
  FileError(std::string name, std::string path)
      : std::runtime_error(name + ": " + path), name_(std::move(name)), path_(std::move(path)) {}
  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }

 private:
  std::string name_;
  std::string path_;
};

}  // namespace pc
