// An archive file as libzip's data source, for updates. libzip's own file source names
// its temporary file from the crypto library's random generator, whose start-up costs
// the reader more memory than everything else it does; this one writes the new archive
// beside the old under a name of its own and renames it over the old when complete.
#pragma once

#include <zip.h>

#include <string>

namespace pc::archive::detail {

// zip_open for an archive that may be changed (flags as zip_open's); nullptr with
// `errorCode` set on failure.
zip_t* openZipFileForUpdate(const std::string& path, int flags, int& errorCode);

}  // namespace pc::archive::detail
