// Settings files are obeyed only when nobody but the user (or root) could have written
// them: the file, a link to it and every folder on the way. A secret one (a netrc with a
// password) must also be closed to readers.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "pc/files/files.h"
#include "support/headless.h"

namespace {

namespace files = pc::files;
namespace fs = std::filesystem;
using testing_support::TempFolder;

// The second user CI creates, or a user number nobody has.
uid_t otherUser() {
  // getpwnam gives null for an unknown name. chown takes a bare number, so the fallback needs no
  // account behind it.
  const passwd* other = getpwnam("zoravel-other");
  return other ? other->pw_uid : 4321;
}

struct Case {
  const char* what;
  std::function<void()> arrange;  // in the temporary folder; the file is "settings"
  files::Settings kind;
  const char* refusal;  // a phrase of the reason, "" when the file counts
  bool needsRoot = false;
};

// The mode is set by chmod after the writing, because the umask cuts the bits of a file being
// created but not those chmod sets: under umask 022 a file created as 0664 would come out as 0644,
// and the cases that others may write would not be what they say.
void writeFile(const std::string& name, mode_t mode) {
  files::writeAll(name, "EDITOR\r\n");
  ::chmod(name.c_str(), mode);
}

TEST(SettingsTrust, OnlyFilesNobodyElseCouldHaveWrittenCount) {
  auto plain = files::Settings::kPlain;
  auto secret = files::Settings::kSecret;
  Case cases[] = {
      {"the user's own file", [] { writeFile("settings", 0644); }, plain, ""},
      {"a missing file: nothing to refuse", [] {}, plain, ""},
      {"group may write it", [] { writeFile("settings", 0664); }, plain, "others may change it"},
      {"anyone may write it", [] { writeFile("settings", 0646); }, plain, "others may change it"},
      {"a folder", [] { fs::create_directory("settings"); }, plain, "not a regular file"},
      {"another user's file",
       [] {
         writeFile("settings", 0644);
         ASSERT_EQ(::chown("settings", otherUser(), otherUser()), 0);
       },
       plain, "another user owns it", true},
      {"in a folder anyone may change",
       [] {
         // The file behind the link is the user's own and 0644, so the refusal can come only from
         // the folder the link leads to: whoever may write to a folder can replace the files in
         // it.
         fs::create_directory("open");
         ::chmod("open", 0777);
         writeFile("open/settings", 0644);
         fs::create_symlink("open/settings", "settings");
       },
       plain, "others may change the folder"},
      {"in a sticky folder anyone may add to",
       [] {
         // In a sticky folder only the owner of a file, the owner of the folder or root may rename
         // or delete it. Others can add files here but not replace this one, so it counts.
         fs::create_directory("sticky");
         ::chmod("sticky", 01777);
         writeFile("sticky/settings", 0644);
         fs::create_symlink("sticky/settings", "settings");
       },
       plain, ""},
      {"in another user's folder",
       [] {
         // A folder's owner can replace the files in it whatever their own modes say.
         fs::create_directory("theirs");
         writeFile("theirs/settings", 0644);
         ASSERT_EQ(::chown("theirs", otherUser(), otherUser()), 0);
         fs::create_symlink("theirs/settings", "settings");
       },
       plain, "another user owns the folder", true},
      {"a link of the user's to the user's file",
       [] {
         writeFile("real", 0644);
         fs::create_symlink("real", "settings");
       },
       plain, ""},
      {"another user's link to the user's file",
       [] {
         writeFile("real", 0644);
         fs::create_symlink("real", "settings");
         // lchown changes the link itself. chown would follow it and give away the file "real",
         // which is the case of another user's file instead.
         ASSERT_EQ(::lchown("settings", otherUser(), otherUser()), 0);
       },
       plain, "another user owns the link", true},
      {"a link to nothing", [] { fs::create_symlink("gone", "settings"); }, plain,
       "link to nothing"},
      {"a secret only the user reads", [] { writeFile("settings", 0600); }, secret, ""},
      {"a secret anyone may read", [] { writeFile("settings", 0644); }, secret,
       "others may read the password"},
      {"a secret the group may read", [] { writeFile("settings", 0640); }, secret,
       "others may read the password"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && ::geteuid() != 0) continue;  // changing owners needs root
    // A new folder for each case, made before arrange runs: the names there are relative, and many
    // cases create the same "settings".
    TempFolder temp;
    c.arrange();
    std::optional<std::string> refusal = files::settingsRefusal("settings", c.kind);
    if (*c.refusal == '\0') {
      EXPECT_EQ(refusal, std::nullopt);
      // A missing file is not refused either, but there is nothing to read back.
      if (files::exists("settings")) {
        EXPECT_EQ(files::readSettings("settings", c.kind), "EDITOR\r\n");
      }
    } else {
      // ASSERT leaves the test when there is no reason, since the lines below dereference it.
      ASSERT_TRUE(refusal.has_value());
      EXPECT_NE(refusal->find(c.refusal), std::string::npos) << *refusal;
      try {
        files::readSettings("settings", c.kind);
        // Reached only when nothing was thrown. ADD_FAILURE, unlike FAIL, lets the remaining cases
        // run.
        ADD_FAILURE() << "read";
      } catch (const pc::FileError& e) {
        EXPECT_EQ(e.name(), "Not used (" + *refusal + ")");
        EXPECT_EQ(e.path(), "settings");
      }
    }
  }
}

TEST(SettingsTrust, AMissingFileReadsAsNotFoundAndNamesAreMatchedIgnoringCase) {
  TempFolder temp;
  try {
    files::readSettings("zoravel.cfg");
    ADD_FAILURE() << "read";
  } catch (const pc::FileError& e) {
    EXPECT_EQ(e.name(), pc::kFileNotFound);
  }
  // Written in capitals and asked for in small letters. The mode is one that is refused because a
  // missing file gives no refusal at all, so getting this reason shows that the file was found.
  writeFile("ZORAVEL.CFG", 0664);
  EXPECT_EQ(files::settingsRefusal("zoravel.cfg"), "others may change it");
}

}  // namespace
