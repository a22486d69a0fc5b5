// Where the mail run finds mailrun.cfg, and the folders the settings beside it give.
#include "mailrun/mail_folders.h"

#include <gtest/gtest.h>

#include "mailrun/test_board.h"
#include "pc/files/file_error.h"
#include "support/headless.h"

namespace {

using mailrun_testing::writeFile;

TEST(MailFolders, TheBoardListIsTheOneNamedElseTheCurrentFoldersElseTheConfigurationFolders) {
  testing_support::TempFolder folder;
  std::string config = folder.file("config/zoravel");
  EXPECT_EQ(mailrun::boardListPath(std::nullopt, config), "mailrun.cfg") << "none anywhere";
  EXPECT_EQ(mailrun::boardListPath(std::nullopt, ""), "mailrun.cfg") << "no configuration folder";
  writeFile(folder.path() / "config/zoravel/mailrun.cfg", "");
  EXPECT_EQ(mailrun::boardListPath(std::nullopt, config), config + "/mailrun.cfg");
  writeFile(folder.path() / "MAILRUN.CFG", "");
  EXPECT_EQ(mailrun::boardListPath(std::nullopt, config), "MAILRUN.CFG");
  EXPECT_EQ(mailrun::boardListPath("/elsewhere/boards.cfg", config), "/elsewhere/boards.cfg");
}

TEST(MailFolders, ThePacketFolderCountsFromTheFolderOfTheSettings) {
  testing_support::TempFolder folder;
  writeFile(folder.path() / "mail/zoravel.cfg",
            "emacs -nw, --no-splash\nNONE\nPat\n.\\Qwk\\\nF\nS\n");
  writeFile(folder.path() / "mail/qwk/X", "");  // the folder is matched ignoring case
  mailrun::MailFolders f = mailrun::mailFolders(folder.file("mail/mailrun.cfg"));
  EXPECT_EQ(f.mailFolder, folder.file("mail") + "/");
  EXPECT_EQ(f.packetFolder, folder.file("mail") + "/./qwk/");
  EXPECT_EQ(f.sentFolder, folder.file("mail") + "/sent/");

  writeFile(folder.path() / "zoravel.cfg", "vi\nNONE\nPat\n/var/qwk/\nF\nS\n");
  EXPECT_EQ(mailrun::mailFolders("mailrun.cfg").packetFolder, "/var/qwk/");
  EXPECT_THROW(mailrun::mailFolders(folder.file("nowhere/mailrun.cfg")), pc::FileError);
}

}  // namespace
