/*
 * Clears a work directory entry by entry, passing over what the caller's patterns protect and what
 * holdsReplies recognises. Removing the directory builds on the same emptying, so both treat
 * replies alike.
 */
#include "reader/zoravel/packet/work_cleanup.h"

#include <algorithm>

#include "pc/files/files.h"
#include "reader/zoravel/run/startup.h"

namespace reader {

namespace {

// The entries of `keep` are wildcard patterns, not just names; an empty list protects nothing.
bool isKept(const std::vector<std::string>& keep, const std::string& name) {
  return std::any_of(keep.begin(), keep.end(),
                     [&](const std::string& k) { return pc::files::wildcardMatch(k, name); });
}

}  // namespace

bool holdsReplies(const std::string& dir, const std::string& name) {
  std::string path = dir + "/" + name;
  return pc::files::wildcardMatch("*.MSG", name) && pc::files::exists(path) &&
         !pc::files::isDirectory(path) && pc::files::size(path) > kEmptyReplyFileSize;
}

std::vector<std::string> emptyWorkDirectory(const std::string& dir,
                                            const std::vector<std::string>& keep) {
  std::vector<std::string> kept;
  for (const pc::files::DirEntry& e : pc::files::listDirectory(dir)) {
    // These must be skipped before any deletion: removeTree on ".." would take the parent
    // directory.
    if (e.realName == "." || e.realName == "..") continue;
    // Entries passed over here are not reported, even a reply file; the returned list holds what
    // holdsReplies saved.
    if (isKept(keep, e.realName)) continue;
    if (!e.directory && holdsReplies(dir, e.realName)) {
      kept.push_back(e.realName);
      continue;
    }
    std::string path = dir + "/" + e.realName;
    if (e.directory)
      pc::files::removeTree(path);
    else
      pc::files::removeFile(path);
  }
  return kept;
}

std::vector<std::string> removeWorkDirectory(const std::string& dir) {
  std::vector<std::string> kept = emptyWorkDirectory(dir);
  // Takes away an empty directory only, so reply files kept above hold it in place.
  pc::files::removeEmptyDirectory(dir);
  return kept;
}

}  // namespace reader
