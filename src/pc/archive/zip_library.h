// libzip, loaded at run time by the process that does an archive job: it brings zlib,
// bzip2 and the whole crypto library with it, more memory than the rest of the reader.
#pragma once

namespace pc::archive::detail {

// Loads the library once; false when it is not installed. The archive code calls
// libzip through zip.h as usual: each call it makes goes to the library loaded here.
bool zipLibraryLoaded();

}  // namespace pc::archive::detail
