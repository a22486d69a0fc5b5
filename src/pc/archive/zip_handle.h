// What the archive operations share: an owned libzip handle, opening an archive, and
// turning libzip's errors into the names the PC reports.
#pragma once

#include <zip.h>

#include <memory>
#include <string>

namespace pc::archive::detail {

struct ZipDiscard {
  void operator()(zip_t* zip) const { zip_discard(zip); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipDiscard>;

struct Opened {
  ZipHandle zip;
  int errorCode = 0;  // libzip's code when zip is empty
};

Opened openArchive(const std::string& path, int flags);

// The PC error name for a system error number or a libzip error.
std::string errorNameForErrno(int systemError);
std::string errorNameFor(zip_error_t* error);
std::string errorNameForCode(int zipErrorCode);

// The path itself when it exists, else the entry of its directory that matches the last
// part ignoring case, else the path unchanged.
std::string existingCaseVariant(const std::string& path);

bool equalIgnoringCase(const std::string& a, const std::string& b);

}  // namespace pc::archive::detail
