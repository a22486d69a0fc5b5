// Settings someone else could have written are never obeyed: the reader started over a
// zoravel.cfg another user owns, or one the group or anyone may change, says which file
// and why in one line, and ends before it reads any of it (its editor line never runs,
// no work folder is made).
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/headless.h"

namespace {

namespace fs = std::filesystem;
using testing_support::fileText;

uid_t otherUser() {
  const passwd* other = getpwnam("zoravel-other");
  return other ? other->pw_uid : 4321;
}

struct Spoilt {
  const char* what;
  std::function<void(const fs::path&)> spoil;
  const char* reason;
  bool needsRoot;
};

struct Started {
  int status;
  std::string err;
};

class PlantedSettings : public testing::Test {
 protected:
  // A mail folder whose settings would run `touch EDITOR-RAN` as the editor, and the
  // reader started in it (or, `fromElsewhere`, in an empty folder, where it looks in the
  // user's configuration folder).
  Started start(const fs::path& mailFolder, bool fromElsewhere) {
    fs::create_directories(mailFolder / "packets");
    fs::path config = mailFolder / "zoravel.cfg";
    std::string text = "touch '" + (temp.path() / "EDITOR-RAN").string() +
                       "'\nNONE\nPat\npackets/\nF\nL\n1\n0\n5\n5\n5\n";
    std::ofstream(config) << text;
    spoil(config);
    fs::path from = fromElsewhere ? temp.path() / "elsewhere" : mailFolder;
    fs::create_directories(from);
    std::string command = "cd '" + from.string() + "' && HOME='" + temp.path().string() +
                          "' XDG_CONFIG_HOME= TERM=xterm '" ZORAVEL_READER
                          "' </dev/null >/dev/null 2>'" +
                          (temp.path() / "err.txt").string() + "'";
    int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, fileText(temp.path() / "err.txt")};
  }

  std::function<void(const fs::path&)> spoil;
  testing_support::TempFolder temp;
};

TEST_F(PlantedSettings, AreRefusedInOneLineAndNothingOfThemIsUsed) {
  Spoilt cases[] = {
      {"the group may change it", [](const fs::path& p) { ::chmod(p.c_str(), 0664); },
       "others may change it", false},
      {"anyone may change it", [](const fs::path& p) { ::chmod(p.c_str(), 0646); },
       "others may change it", false},
      {"another user owns it",
       [](const fs::path& p) { ASSERT_EQ(::chown(p.c_str(), otherUser(), otherUser()), 0); },
       "another user owns it", true},
      {"anyone may change its folder",
       [](const fs::path& p) { ::chmod(p.parent_path().c_str(), 0777); },
       "others may change the folder", false},
  };
  for (bool fromElsewhere : {false, true}) {
    for (const Spoilt& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (fromElsewhere ? ", in ~/.config/zoravel" : ""));
      if (c.needsRoot && ::geteuid() != 0) continue;  // giving a file away needs root
      fs::path mailFolder =
          fromElsewhere ? temp.path() / ".config" / "zoravel" : temp.path() / "mail";
      fs::remove_all(mailFolder);
      spoil = c.spoil;
      Started started = start(mailFolder, fromElsewhere);
      EXPECT_EQ(started.status, 1);
      std::string said =
          "ZORAVEL: " + (mailFolder / "zoravel.cfg").string() + " is not used: " + c.reason;
      EXPECT_TRUE(started.err.starts_with(said)) << started.err;
      EXPECT_EQ(started.err.find('\n'), started.err.size() - 1) << "one line: " << started.err;
      EXPECT_FALSE(fs::exists(temp.path() / "EDITOR-RAN"));
      EXPECT_FALSE(fs::exists(mailFolder / "ZORAVEL$"));
      ::chmod(mailFolder.c_str(), 0755);
    }
  }
}

}  // namespace
