// Folders and files that hold the user's own data beyond the mail folder (the archive of
// kept mail, the filters): only the user may enter or read them, and none is reached
// through a link.
#pragma once

#include <string>

namespace pc::files {

// The folder, made with its missing parents when needed; a pc::FileError ("Not a folder
// of your own") when it is a link or someone else's. Others lose their way in.
void preparePrivateFolder(const std::string& path);
// The file, created empty when missing; a pc::FileError when it is a link, no regular file
// or someone else's. Others lose their access.
void preparePrivateFile(const std::string& path);

}  // namespace pc::files
