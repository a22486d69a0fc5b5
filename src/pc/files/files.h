// Files and directories. Names are matched without regard to letter case: a name is
// resolved against what its directory holds; a new file gets the name as written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/files/file_error.h"

namespace pc::files {

// The existing path that matches `path` ignoring case (each part resolved in turn, and
// 8.3 aliases mapped back to their long names), or `path` itself when nothing matches.
std::string resolve(const std::string& path);
bool exists(const std::string& path);  // case-insensitive
// Whether anything stands at the name, a link to nowhere included.
bool isTaken(const std::string& path);
bool isDirectory(const std::string& path);
std::uint64_t size(const std::string& path);

std::string readAll(const std::string& path);  // "File not found" when missing
void writeAll(const std::string& path, std::string_view content);
// Writes beside the target and renames over it: a crash keeps the old file whole.
void replaceAtomically(const std::string& path, std::string_view content);
void append(const std::string& path, std::string_view content);
// Cuts a file back to its first `size` bytes: undoes an append that failed part way.
void truncate(const std::string& path, std::uint64_t size);

void makeDirectory(const std::string& path);         // no error when it exists
void removeEmptyDirectory(const std::string& path);  // no error when missing or not empty
void removeFile(const std::string& path);            // no error when missing
// Deletes the files in `dir` whose names match a DOS wildcard pattern ("*.LST"), ignoring case.
void removeMatching(const std::string& dir, const std::string& pattern);
void removeTree(const std::string& path);
void copyFile(const std::string& from, const std::string& to);
// Renames; refuses (returns false) when the target exists or the rename fails.
bool renameNoReplace(const std::string& from, const std::string& to);

// Refuses ("Not a folder of your own") a folder that is a link, no folder, or someone
// else's; a missing one is fine. A link in it is never the program's: every link
// directly inside is removed (the links themselves, never what they point to).
void checkOwnFolder(const std::string& path);
void removeLinksIn(const std::string& path);

// Opens a folder once and keeps it: every file these calls create, write, rename or delete
// directly inside it is reached through that opening from then on, so a link put in the
// folder's place later leads nowhere else. holdOwnFolder refuses ("Not a folder of your
// own") a link or a folder of someone else; a missing folder is not held. Holding a
// folder again, or removing it, lets the old opening go.
void holdOwnFolder(const std::string& path);
void holdFolder(const std::string& path);  // the user's named folder: a link is followed
void release(const std::string& path);

// Whether a file may be loaded as code: a regular file that only the user or root can
// have written, below folders that only they can change (sticky folders aside).
bool isSafeToLoad(const std::string& path);

// A file of settings the programs obey (zoravel.cfg, mailrun.cfg, ZORAVEL.CC, the reply
// append file, ~/.netrc) counts only when the user controls it: a regular file of the
// user or root that nobody else may write, below folders only they can change (sticky
// folders aside); a link is followed only when it too is theirs. A secret one (a netrc
// holding a password) must also be unreadable to others. The reason it does not count,
// as one short phrase ("another user owns it"), or nothing when it does.
enum class Settings { kPlain, kSecret };
std::optional<std::string> settingsRefusal(const std::string& path,
                                           Settings kind = Settings::kPlain);
// The FileError for such a file: "Not used (<reason>)" and its path.
FileError settingsRefused(const std::string& path, const std::string& reason);
// Reads a settings file whole, checked on the very file read: "File not found" when it is
// missing, settingsRefused when it does not count.
std::string readSettings(const std::string& path, Settings kind = Settings::kPlain);

// DOS wildcard match ("*.?W?") ignoring case; "*.*" and "*" match every name.
bool wildcardMatch(std::string_view pattern, std::string_view name);

// The 8.3 name a file shows under: itself when it fits, else an alias like SYNCHR~1.QWK,
// unique within its directory.
struct DirEntry {
  std::string shortName;  // as listed
  std::string realName;   // on disk
  std::uint64_t size = 0;
  std::int64_t mtime = 0;  // seconds since the epoch
  bool directory = false;
};
std::vector<DirEntry> listDirectory(const std::string& dir);

// How the listing says that nothing matched. The PC writes "File not found" in column 1,
// where a reader of the listing takes it for a file (the attachments screen relies on
// that); kIndented puts a blank before it, so such a reader finds no file at all.
enum class NotFoundLine { kIndented, kInColumnOne };

// The DIR command's output for `dir` + `pattern`: heading lines, one line per matching
// file (name in columns 1-8, extension 10-12, size, date, time as the last 6
// characters) and summary lines; heading and summary lines begin with a blank.
// Subdirectories that match show "<DIR>", with "." and ".." when the pattern takes them.
// A missing `dir` lists as nothing found.
std::vector<std::string> dirListing(const std::string& dir, const std::string& pattern,
                                    NotFoundLine notFound = NotFoundLine::kIndented);

// A file of fixed-length records numbered from 1; a record never written reads as zeros.
// Opened (created when missing) for the object's life; each record is one positioned read
// or write. A record number below 1 is "Bad record number".
class RecordFile {
 public:
  RecordFile(const std::string& path, std::size_t recordLength);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  std::string get(std::int64_t record);
  void put(std::int64_t record, std::string_view data);  // padded with blanks or cut
  std::int64_t count() const;                            // records in the file
  std::size_t recordLength() const { return length_; }

 private:
  std::string path_;
  std::size_t length_;
  int fd_ = -1;
};

}  // namespace pc::files
