// One board's send and fetch with a fake transfer in place of the network: the rules for
// names, the checks before a packet is stored or a reply is put away, the login asked for
// once, and the dry run.
#include "mailrun/board_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "mailrun/test_board.h"
#include "pc/archive/archive.h"
#include "pc/files/files.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;
using mailrun_testing::fileText;
using mailrun_testing::snapshot;
using mailrun_testing::writeFile;
using pc::net::Login;
using pc::net::Outcome;
using pc::net::Result;

// A board in memory: what its root holds, the logins it takes, the calls it got.
class FakeTransfer : public pc::net::Transfer {
 public:
  std::map<std::string, std::string> files;  // by URL
  std::optional<std::string> password;       // the one it takes; nothing takes any login
  std::optional<std::uint64_t> sizeShown;    // what a size query answers, if set
  Outcome missing = Outcome::kNoNewMail;     // its answer for a packet it does not have
  std::function<void()> duringUpload;        // what happens on the machine meanwhile
  bool uploadFails = false;
  int calls = 0;

  Result download(const std::string& url, const std::string& localPath, const Login& login,
                  const pc::net::ProgressFn&, const pc::net::Limits&) override {
    ++calls;
    if (!accepts(login)) return {Outcome::kLoginRefused, "530 Login incorrect.", 0};
    auto file = files.find(url);
    if (file == files.end()) return {missing, "550 No such file", 0};
    pc::files::writeAll(localPath, file->second);
    return {Outcome::kDone, "", file->second.size()};
  }
  Result upload(const std::string& localPath, const std::string& url, const Login& login,
                const pc::net::ProgressFn&, const pc::net::Limits&) override {
    ++calls;
    if (!accepts(login)) return {Outcome::kLoginRefused, "530 Login incorrect.", 0};
    if (duringUpload) duringUpload();
    if (uploadFails) return {Outcome::kFailed, "connection reset", 0};
    files[url] = pc::files::readAll(localPath);
    return {Outcome::kDone, "", files[url].size()};
  }
  std::optional<std::uint64_t> remoteSize(const std::string& url, const Login&) override {
    if (sizeShown) return sizeShown;
    auto file = files.find(url);
    if (file == files.end()) return std::nullopt;
    return file->second.size();
  }

 private:
  bool accepts(const Login& login) const { return !password || login.password == *password; }
};

class FakeAttendant : public mailrun::Attendant {
 public:
  std::optional<Login> typed;
  bool someoneThere = true;
  int asked = 0;
  bool canAsk() const override { return someoneThere; }
  std::optional<Login> loginFor(const qwk::Board&) override {
    ++asked;
    return typed;
  }
  pc::net::ProgressFn progressFor(const std::string&) override { return {}; }
  void transferEnded() override {}
};

class BoardRun : public ::testing::Test {
 protected:
  BoardRun() { fs::create_directories(mail / "packets"); }

  mailrun::BoardOutcome run(bool dryRun = false) {
    mailrun::MailFolders folders{.mailFolder = mail.string() + "/",
                                 .packetFolder = (mail / "packets").string() + "/",
                                 .sentFolder = (mail / "sent").string() + "/"};
    return mailrun::runBoard(board, folders, transfer, attendant,
                             {.dryRun = dryRun, .timeStamp = "20261225-143000", .limits = {}});
  }
  static std::string packet() {
    static const std::string bytes = [] {
      testing_support::TempFolder t;
      pc::archive::create(t.file("P.QWK"), {{"control.dat", "x"}, {"Messages.Dat", "y"}});
      return fileText(t.file("P.QWK"));
    }();
    return bytes;
  }

  testing_support::TempFolder folder;
  fs::path mail = folder.path() / "mail";
  qwk::Board board{"MyBoard", "ftp://bbs.example.org/qwk/", 1};
  FakeTransfer transfer;
  FakeAttendant attendant;
};

TEST_F(BoardRun, PacketsTakeTheCustomaryNextNameAndNeverReplaceOne) {
  transfer.files["ftp://bbs.example.org/qwk/MYBOARD.QWK"] = packet();
  writeFile(mail / "packets/myboard.qwk", "older");
  for (char digit = '0'; digit <= '8'; ++digit)
    writeFile(mail / ("packets/MYBOARD.QW" + std::string(1, digit)), "older");
  mailrun::BoardOutcome first = run();
  EXPECT_TRUE(first.ok()) << first.failures[0];
  EXPECT_EQ(fileText(mail / "packets/MYBOARD.QW9"), packet());
  EXPECT_EQ(fileText(mail / "packets/myboard.qwk"), "older");

  // Every name taken: nothing is fetched and nothing changes.
  auto before = snapshot(mail);
  mailrun::BoardOutcome second = run();
  ASSERT_EQ(second.failures.size(), 1u);
  EXPECT_NE(second.failures[0].find("are all in"), std::string::npos) << second.failures[0];
  EXPECT_EQ(snapshot(mail), before);
}

TEST_F(BoardRun, ADownloadThatIsNoQwkPacketIsNotStored) {
  for (const std::string& bytes :
       {std::string("<html>Log in first</html>"), [] {
          testing_support::TempFolder t;
          pc::archive::create(t.file("Z"), {{"CONTROL.DAT", "x"}});  // no MESSAGES.DAT
          return fileText(t.file("Z"));
        }()}) {
    transfer.files["ftp://bbs.example.org/qwk/MYBOARD.QWK"] = bytes;
    mailrun::BoardOutcome outcome = run();
    ASSERT_EQ(outcome.failures.size(), 1u);
    EXPECT_NE(outcome.failures[0].find("is not a QWK packet"), std::string::npos);
    EXPECT_TRUE(snapshot(mail / "packets").empty());
  }
}

TEST_F(BoardRun, AReplyTheBoardHoldsOnlyInPartStaysWhereItWas) {
  writeFile(mail / "packets/MYBOARD.REP", "twelve bytes");
  transfer.sizeShown = 5;
  mailrun::BoardOutcome outcome = run();
  ASSERT_FALSE(outcome.ok());
  EXPECT_NE(outcome.failures[0].find("the board holds 5 bytes of MYBOARD.REP's 12 bytes"),
            std::string::npos)
      << outcome.failures[0];
  EXPECT_EQ(fileText(mail / "packets/MYBOARD.REP"), "twelve bytes");
  EXPECT_FALSE(fs::exists(mail / "sent"));
}

TEST_F(BoardRun, SentRepliesNeverReplaceOneAnotherNorGoThroughALink) {
  writeFile(mail / "sent/MYBOARD-20261225-143000.REP", "sent earlier this second");
  writeFile(mail / "packets/MYBOARD.REP", "new reply");
  mailrun::BoardOutcome outcome = run();
  ASSERT_TRUE(outcome.ok()) << outcome.failures[0];
  EXPECT_EQ(fileText(mail / "sent/MYBOARD-20261225-143000-2.REP"), "new reply");
  EXPECT_EQ(fileText(mail / "sent/MYBOARD-20261225-143000.REP"), "sent earlier this second");

  fs::remove_all(mail / "sent");
  fs::create_directories(folder.path() / "elsewhere");
  fs::create_directory_symlink(folder.path() / "elsewhere", mail / "sent");
  writeFile(mail / "packets/MYBOARD.REP", "another reply");
  outcome = run();
  ASSERT_EQ(outcome.failures.size(), 1u);
  EXPECT_NE(outcome.failures[0].find("but cannot move"), std::string::npos);
  // Kept under its sending name: a reply packed meanwhile is not taken for it.
  EXPECT_EQ(fileText(mail / "packets/.MYBOARD.REP.sending"), "another reply");
  EXPECT_TRUE(fs::is_empty(folder.path() / "elsewhere"));
}

// Replies packed while a packet is on its way make a packet of their own: a failed upload
// leaves the one it took under its sending name, to go first in the next run, and the
// newer one after it.
TEST_F(BoardRun, AReplyPackedDuringAFailedUploadWaitsBehindTheOneBeingSent) {
  writeFile(mail / "packets/myboard.rep", "first");
  transfer.duringUpload = [&] { writeFile(mail / "packets/myboard.rep", "second"); };
  transfer.uploadFails = true;
  mailrun::BoardOutcome failed = run();
  ASSERT_EQ(failed.failures.size(), 1u);
  EXPECT_NE(failed.failures[0].find("as .myboard.rep.sending for the next run"), std::string::npos)
      << failed.failures[0];
  EXPECT_EQ(fileText(mail / "packets/.myboard.rep.sending"), "first");
  EXPECT_EQ(fileText(mail / "packets/myboard.rep"), "second");

  transfer.duringUpload = nullptr;
  transfer.uploadFails = false;
  mailrun::BoardOutcome next = run();
  ASSERT_TRUE(next.ok()) << next.failures[0];
  EXPECT_EQ(transfer.files["ftp://bbs.example.org/qwk/MYBOARD.REP"], "first");
  EXPECT_EQ(next.done[0].find("sent myboard.rep (left by a run that was stopped)"), 0u)
      << next.done[0];
  EXPECT_EQ(next.done[1], "the reply packet packed since goes with the next run");
  EXPECT_EQ(fileText(mail / "packets/myboard.rep"), "second");

  mailrun::BoardOutcome last = run();
  ASSERT_TRUE(last.ok()) << last.failures[0];
  EXPECT_EQ(transfer.files["ftp://bbs.example.org/qwk/MYBOARD.REP"], "second");
  EXPECT_TRUE(snapshot(mail / "packets").empty());
  EXPECT_EQ(snapshot(mail / "sent").size(), 2u);
}

TEST_F(BoardRun, ARefusedLoginIsAskedForOnceAndThenUsedForBoth) {
  transfer.password = "right";
  transfer.files["ftp://bbs.example.org/qwk/MYBOARD.QWK"] = packet();
  writeFile(mail / "packets/MYBOARD.REP", "reply");
  attendant.typed = Login{"pat", "right"};
  mailrun::BoardOutcome outcome = run();
  EXPECT_TRUE(outcome.ok()) << outcome.failures[0];
  EXPECT_EQ(attendant.asked, 1);
  EXPECT_EQ(transfer.files["ftp://bbs.example.org/qwk/MYBOARD.REP"], "reply");
  EXPECT_TRUE(fs::exists(mail / "packets/MYBOARD.QWK"));

  // Nobody to ask: one failure for the board, and no second try at the fetch.
  attendant.typed.reset();
  writeFile(mail / "packets/MYBOARD.REP", "reply");
  transfer.calls = 0;
  outcome = run();
  ASSERT_EQ(outcome.failures.size(), 1u);
  EXPECT_NE(outcome.failures[0].find("refused the login"), std::string::npos);
  EXPECT_EQ(transfer.calls, 1);
}

TEST_F(BoardRun, ABoardOverHttpOnlyFetchesAndTheReplyWaits) {
  board.url = "https://bbs.example.org/qwk/";
  transfer.files["https://bbs.example.org/qwk/MYBOARD.QWK"] = packet();
  writeFile(mail / "packets/MYBOARD.REP", "reply");
  mailrun::BoardOutcome outcome = run();
  ASSERT_EQ(outcome.failures.size(), 1u);
  EXPECT_NE(outcome.failures[0].find("over https takes no reply packets"), std::string::npos);
  EXPECT_EQ(fileText(mail / "packets/MYBOARD.REP"), "reply");
  EXPECT_EQ(fileText(mail / "packets/MYBOARD.QWK"), packet());
}

TEST_F(BoardRun, ADryRunSaysWhatItWouldDoAndTransfersNothing) {
  writeFile(mail / "packets/myboard.rep", "reply");
  writeFile(mail / "packets/MYBOARD.QWK", "older");
  auto before = snapshot(mail);
  mailrun::BoardOutcome outcome = run(true);
  EXPECT_EQ(transfer.calls, 0);
  EXPECT_EQ(snapshot(mail), before);
  ASSERT_EQ(outcome.done.size(), 2u);
  EXPECT_EQ(outcome.done[0],
            "would send myboard.rep (5 bytes) to ftp://bbs.example.org/qwk/MYBOARD.REP");
  EXPECT_EQ(outcome.done[1], "would fetch ftp://bbs.example.org/qwk/MYBOARD.QWK into " +
                                 (mail / "packets").string() + "/MYBOARD.QW0");
}

}  // namespace
