// SQLite, loaded at run time by the process that first opens the archive of kept mail:
// the reader links it not, so a reading that never needs the kept mail never maps it (nor
// the maths library it brings).
#pragma once

namespace pc::database {

// Whether the library is installed where the system keeps it, asked without loading it.
bool sqliteLibraryInstalled();
// Loads the library once; false when it cannot be. The archive code calls SQLite through
// sqlite3.h as usual: each call it makes goes to the library loaded here.
bool sqliteLibraryLoaded();

}  // namespace pc::database
