// The mail run against a real FTP server on a local port, as a board serves QWK: the
// packet ID.QWK in the user's root and the reply packet ID.REP uploaded there. Each
// failure must leave the mail folder exactly as it was and say what failed.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <string>

#include "mailrun/test_board.h"
#include "speaker/child_process.h"

// GCC 12's optimiser reports the strings of the case tables' designated initialisers as
// "may be used uninitialized" in a Release build; every member has its initialiser.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include "support/config_text.h"
#include "support/headless.h"
#include "support/packets.h"

namespace {

namespace fs = std::filesystem;
using namespace mailrun_testing;

const std::string kSettings = testing_support::configText(
    {.editor = "nano", .alias = "Pat", .packets = "./packets/", .headers = "S"});
constexpr const char* kPacketDescription = R"(board: Test Board BBS
phone: 555-0100
door: ZORAVEL,TEST
date: 12-24-2026,10:04:00
user: "PAT"
conference 0 Main Board
message
  status: +
  conference: 0
  number: 1
  to: PAT
  from: SYSOP
  subject: Hello
  text: Welcome to the board.
)";

class MailRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::optional<std::string> why = serverMissing()) GTEST_SKIP() << *why;
    home = scratch.path() / "home";
    mail = home / "mail";
    fs::create_directories(mail / "packets");
    writeFile(mail / "zoravel.cfg", kSettings);
    netrc(kPassword);
  }

  void netrc(const std::string& password) {
    writeFile(home / ".netrc",
              "machine 127.0.0.1 login " + std::string(kUser) + " password " + password + "\n");
    fs::permissions(home / ".netrc", fs::perms::owner_read | fs::perms::owner_write);
  }

  void boards(const std::string& lines) { writeFile(mail / "mailrun.cfg", lines); }
  void boardAt(const TestBoard& board, const std::string& id = "MYBOARD") {
    ASSERT_TRUE(board.running());
    boards(id + " " + board.url() + "\n");
  }

  std::string packetOnBoard(const TestBoard& board, const std::string& name = "MYBOARD.QWK") {
    return fileText(
        testing_support::buildPacket(kPacketDescription, (board.root() / name).string()));
  }

  std::vector<std::string> environment() const {
    return {"HOME=" + home.string(), "PATH=/usr/bin:/bin", "LANG=C.UTF-8"};
  }

  speaker_testing::ChildResult run(std::vector<std::string> args = {}) {
    args.insert(args.begin(), ZORAVEL_MAILRUN);
    speaker_testing::ChildResult result = speaker_testing::runChild(
        {.argv = args, .environment = environment(), .directory = mail.string()});
    EXPECT_EQ(result.output.find(kPassword), std::string::npos) << result.output;
    return result;
  }

  std::vector<std::string> sentPackets() const {
    std::vector<std::string> names;
    if (fs::exists(mail / "sent"))
      for (const fs::directory_entry& e : fs::directory_iterator(mail / "sent"))
        names.push_back(e.path().filename().string());
    return names;
  }

  testing_support::TempFolder scratch;
  fs::path home, mail;
};

bool says(const speaker_testing::ChildResult& r, const std::string& text) {
  return r.output.find(text) != std::string::npos;
}

TEST_F(MailRun, SendsTheReplyAndFetchesThePacketInOneRun) {
  TestBoard board;
  boardAt(board);
  std::string packet = packetOnBoard(board);
  std::string reply = bulkBytes(3000);
  writeFile(mail / "packets/MYBOARD.REP", reply);

  speaker_testing::ChildResult r = run();
  ASSERT_EQ(r.exitStatus, 0) << r.output;
  EXPECT_TRUE(says(r, "MYBOARD: sent MYBOARD.REP (3,000 bytes)")) << r.output;
  EXPECT_EQ(fileText(board.root() / "MYBOARD.REP"), reply);
  ASSERT_EQ(sentPackets().size(), 1u);
  EXPECT_EQ(fileText(mail / "sent" / sentPackets()[0]), reply);
  EXPECT_FALSE(fs::exists(mail / "packets/MYBOARD.REP"));
  EXPECT_EQ(fileText(mail / "packets/MYBOARD.QWK"), packet);
  EXPECT_EQ(snapshot(mail / "packets").size(), 1u) << "nothing but the packet";
}

TEST_F(MailRun, FtpsFetchesAndSendsWithTheBoardsCertificateTrusted) {
  TestBoard board({.tls = true});
  boardAt(board);
  std::string packet = packetOnBoard(board);
  writeFile(mail / "packets/MYBOARD.REP", "reply bytes");

  speaker_testing::ChildResult r = run({"--ca-file", testCertificate().certificate});
  ASSERT_EQ(r.exitStatus, 0) << r.output;
  EXPECT_EQ(fileText(mail / "packets/MYBOARD.QWK"), packet);
  EXPECT_EQ(fileText(board.root() / "MYBOARD.REP"), "reply bytes");
  EXPECT_EQ(sentPackets().size(), 1u);
}

TEST_F(MailRun, FtpsRefusesAnUntrustedCertificateUnlessTheUserSaysInsecure) {
  TestBoard board({.tls = true});
  boardAt(board);
  packetOnBoard(board);
  writeFile(mail / "packets/MYBOARD.REP", "reply bytes");
  auto before = snapshot(mail);

  speaker_testing::ChildResult refused = run();
  EXPECT_EQ(refused.exitStatus, 1) << refused.output;
  EXPECT_TRUE(says(refused, "certificate")) << refused.output;
  EXPECT_EQ(snapshot(mail), before);
  EXPECT_FALSE(fs::exists(board.root() / "MYBOARD.REP"));

  speaker_testing::ChildResult insecure = run({"--insecure"});
  EXPECT_EQ(insecure.exitStatus, 0) << insecure.output;
  EXPECT_TRUE(says(insecure, "WARNING: --insecure")) << insecure.output;
  EXPECT_TRUE(fs::exists(mail / "packets/MYBOARD.QWK"));
}

TEST_F(MailRun, AnExistingPacketIsKeptAndTheNewOneTakesTheNextName) {
  TestBoard board;
  boardAt(board);
  std::string packet = packetOnBoard(board);
  writeFile(mail / "packets/MYBOARD.QWK", "the packet read yesterday");
  writeFile(mail / "packets/MYBOARD.QW0", "the one before");

  speaker_testing::ChildResult r = run();
  ASSERT_EQ(r.exitStatus, 0) << r.output;
  EXPECT_TRUE(says(r, "fetched MYBOARD.QWK as MYBOARD.QW1")) << r.output;
  EXPECT_EQ(fileText(mail / "packets/MYBOARD.QWK"), "the packet read yesterday");
  EXPECT_EQ(fileText(mail / "packets/MYBOARD.QW0"), "the one before");
  EXPECT_EQ(fileText(mail / "packets/MYBOARD.QW1"), packet);
}

TEST_F(MailRun, TheBoardsNoNewMailAnswerIsNormalAndAnyOtherMissingPacketAFailure) {
  struct Case {
    ServerOptions server;
    int status;
    std::string said;
  };
  const Case cases[] = {
      {{}, 0, "MYBOARD: no new mail\n"},
      {{.http = true}, 0, "MYBOARD: no new mail\n"},
      {{.plainMissing = true},
       1,
       "MYBOARD: 1 failure\nzoravel-mailrun: MYBOARD: no packet MYBOARD.QWK on the board (no "
       "new mail, or a wrong board ID?)\n"},
  };
  for (const Case& c : cases) {
    TestBoard board(c.server);
    boardAt(board);
    auto before = snapshot(mail);
    speaker_testing::ChildResult r = run();
    EXPECT_EQ(r.exitStatus, c.status) << r.output;
    EXPECT_EQ(r.output, c.said);
    EXPECT_EQ(snapshot(mail), before);
  }
}

TEST_F(MailRun, TwoRunsAtOnceTheSecondSaysSoAndTouchesNothing) {
  TestBoard board({.holdUploads = true});
  boardAt(board);
  packetOnBoard(board);
  writeFile(mail / "packets/MYBOARD.REP", "reply bytes");
  Background first({ZORAVEL_MAILRUN}, environment(), mail);
  ASSERT_TRUE(board.waitForHeldUpload()) << first.output();
  auto during = snapshot(mail);

  speaker_testing::ChildResult second = run();
  EXPECT_EQ(second.exitStatus, 1) << second.output;
  EXPECT_EQ(second.output,
            "zoravel-mailrun: a mail run is already running in this mail folder "
            "(process " +
                std::to_string(first.pid()) + "); this one ends\n");
  EXPECT_EQ(snapshot(mail), during);

  board.releaseUploads();
  EXPECT_EQ(first.wait(), 0) << first.output();
  EXPECT_EQ(fileText(board.root() / "MYBOARD.REP"), "reply bytes");
  EXPECT_EQ(sentPackets().size(), 1u);
  EXPECT_TRUE(fs::exists(mail / "packets/MYBOARD.QWK"));
}

TEST_F(MailRun, ARunKilledDuringTheUploadLeavesThePacketForTheNextRunToSendOnce) {
  TestBoard board({.holdUploads = true});
  boardAt(board);
  writeFile(mail / "packets/MYBOARD.REP", "reply bytes");
  Background killed({ZORAVEL_MAILRUN}, environment(), mail);
  ASSERT_TRUE(board.waitForHeldUpload()) << killed.output();
  killed.signal(SIGKILL);
  EXPECT_EQ(killed.wait(), 128 + SIGKILL);
  EXPECT_EQ(fileText(mail / "packets/.MYBOARD.REP.sending"), "reply bytes");

  board.releaseUploads();
  speaker_testing::ChildResult next = run();
  EXPECT_EQ(next.exitStatus, 0) << next.output;
  EXPECT_TRUE(says(next, "sent MYBOARD.REP (left by a run that was stopped) (11 bytes)"))
      << next.output;
  EXPECT_EQ(fileText(board.root() / "MYBOARD.REP"), "reply bytes");
  EXPECT_EQ(sentPackets().size(), 1u);
  EXPECT_TRUE(snapshot(mail / "packets").empty());
}

TEST_F(MailRun, AnEndlessOrTricklingDownloadIsStoppedByItsLimitAndLeavesNoFile) {
  struct Case {
    const char* what;
    ServerOptions server;
    std::string limit;
    std::string said;
  };
  const Case cases[] = {
      {"endless",
       {.endlessDownload = true},
       "packet-size-limit = 1 MB",
       "cannot fetch MYBOARD.QWK: stopped past the size limit of 1 MB (packet-size-limit in "
       "mailrun.cfg); nothing was stored"},
      {"trickling",
       {.trickleBytesPerSecond = 2},
       "board-time-limit = 2 s",
       "cannot fetch MYBOARD.QWK: stopped past the time limit of 2 s for a board "
       "(board-time-limit in mailrun.cfg); nothing was stored"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestBoard board(c.server);
    ASSERT_TRUE(board.running());
    // The endless board gives no size for its packet, as a packet made on the fly.
    if (!c.server.endlessDownload) writeBigPacket(board.root() / "MYBOARD.QWK", 10000);
    boards(c.limit + "\nMYBOARD " + board.url() + "\n");
    auto before = snapshot(mail);
    speaker_testing::ChildResult r = run();
    EXPECT_EQ(r.exitStatus, 1) << r.output;
    EXPECT_TRUE(says(r, "zoravel-mailrun: MYBOARD: " + c.said)) << r.output;
    EXPECT_EQ(snapshot(mail), before);
  }
}

TEST_F(MailRun, SigtermDuringADownloadEndsTheRunAndLeavesNoPartialFile) {
  TestBoard board({.trickleBytesPerSecond = 100});
  boardAt(board);
  writeBigPacket(board.root() / "MYBOARD.QWK", 10000);
  auto before = snapshot(mail);
  Background run({ZORAVEL_MAILRUN}, environment(), mail);
  ASSERT_TRUE(waitForFile(mail / "packets/.MYBOARD.QWK.part")) << run.output();
  run.signal(SIGTERM);
  EXPECT_EQ(run.wait(), 128 + SIGTERM) << run.output();
  EXPECT_NE(run.output().find("cannot fetch MYBOARD.QWK: stopped by a signal"), std::string::npos)
      << run.output();
  EXPECT_EQ(snapshot(mail), before);
}

TEST_F(MailRun, AFullDiskIsSaidSoAndStoresNothing) {
  TestBoard board;
  boardAt(board);
  writeBigPacket(board.root() / "MYBOARD.QWK", 400000);
  auto before = snapshot(mail);
  // A file size limit fails writes as a full disk does.
  speaker_testing::ChildResult r = speaker_testing::runChild(
      {.argv = {"/bin/sh", "-c", "ulimit -f 100 && exec \"$0\"", ZORAVEL_MAILRUN},
       .environment = environment(),
       .directory = mail.string()});
  EXPECT_EQ(r.exitStatus, 1) << r.output;
  EXPECT_TRUE(says(r, "cannot fetch MYBOARD.QWK: Disk full: ")) << r.output;
  EXPECT_EQ(snapshot(mail), before);
}

TEST_F(MailRun, ANetrcOthersMayReadAndABoardListOthersMayChangeAreNotUsed) {
  TestBoard board;
  boardAt(board);
  packetOnBoard(board);
  fs::permissions(home / ".netrc", fs::perms::others_read, fs::perm_options::add);
  auto before = snapshot(mail);
  speaker_testing::ChildResult r = run();
  EXPECT_EQ(r.exitStatus, 1) << r.output;
  EXPECT_TRUE(says(r, "zoravel-mailrun: Not used (others may read the password in it): " +
                          (home / ".netrc").string()))
      << r.output;
  EXPECT_TRUE(says(r, "refused the login")) << r.output;
  EXPECT_EQ(snapshot(mail), before);

  netrc(kPassword);
  fs::permissions(mail / "mailrun.cfg", fs::perms::group_write, fs::perm_options::add);
  r = run();
  EXPECT_EQ(r.exitStatus, 1) << r.output;
  EXPECT_TRUE(says(r, "zoravel-mailrun: Not used (")) << r.output;
  EXPECT_TRUE(says(r, "mailrun.cfg")) << r.output;
  EXPECT_EQ(snapshot(mail), before);
}

// The netrc login goes to the board's host and port, and is not carried along when the
// board sends the request on to another port.
TEST_F(MailRun, ANetrcLoginIsNotCarriedToWhereABoardRedirects) {
  TestBoard elsewhere({.http = true});
  ASSERT_TRUE(elsewhere.running());
  packetOnBoard(elsewhere);
  TestBoard board({.http = true, .redirectTo = elsewhere.url()});
  boardAt(board);
  speaker_testing::ChildResult r = run();
  EXPECT_EQ(r.exitStatus, 0) << r.output;
  EXPECT_TRUE(fs::exists(mail / "packets/MYBOARD.QWK")) << r.output;
  EXPECT_NE(board.loginsSeen().find("/MYBOARD.QWK Basic "), std::string::npos)
      << board.loginsSeen();
  EXPECT_EQ(elsewhere.loginsSeen(), "/MYBOARD.QWK -\n");
}

TEST_F(MailRun, AWrongPasswordFailsAndLeavesTheFolderAsItWas) {
  TestBoard board;
  boardAt(board);
  packetOnBoard(board);
  writeFile(mail / "packets/MYBOARD.REP", "reply bytes");
  netrc("not-the-password");
  auto before = snapshot(mail);

  speaker_testing::ChildResult r = run();
  EXPECT_EQ(r.exitStatus, 1) << r.output;
  EXPECT_TRUE(says(r,
                   "zoravel-mailrun: MYBOARD: cannot send MYBOARD.REP: the board refused "
                   "the login"))
      << r.output;
  EXPECT_FALSE(says(r, "not-the-password")) << r.output;
  EXPECT_EQ(snapshot(mail), before);
}

TEST_F(MailRun, AConnectionDroppedMidUploadLeavesTheReplyWhereItWas) {
  TestBoard board({.dropUploadAfter = 100000});
  boardAt(board);
  writeFile(mail / "packets/MYBOARD.REP", bulkBytes(400000));
  auto before = snapshot(mail);

  speaker_testing::ChildResult r = run();
  EXPECT_EQ(r.exitStatus, 1) << r.output;
  EXPECT_TRUE(says(r, "cannot send MYBOARD.REP")) << r.output;
  EXPECT_TRUE(says(r, "MYBOARD.REP stays in")) << r.output;
  EXPECT_EQ(snapshot(mail), before);
  EXPECT_TRUE(sentPackets().empty());
}

TEST_F(MailRun, AConnectionDroppedMidDownloadStoresNoPartialPacket) {
  TestBoard board({.dropDownloadAfter = 50000});
  boardAt(board);
  writeBigPacket(board.root() / "MYBOARD.QWK", 400000);
  auto before = snapshot(mail);

  speaker_testing::ChildResult r = run();
  EXPECT_EQ(r.exitStatus, 1) << r.output;
  EXPECT_TRUE(says(r, "cannot fetch MYBOARD.QWK")) << r.output;
  EXPECT_TRUE(says(r, "nothing was stored")) << r.output;
  EXPECT_EQ(snapshot(mail), before);
}

TEST_F(MailRun, ABoardIdInOddLetterCaseFindsTheFilesInAnyCase) {
  TestBoard board;
  boardAt(board, "MyBoard");
  std::string packet = packetOnBoard(board);
  writeFile(mail / "packets/myboard.rep", "reply bytes");
  writeFile(mail / "packets/MyBoard.Qwk", "an older packet");

  speaker_testing::ChildResult r = run();
  ASSERT_EQ(r.exitStatus, 0) << r.output;
  EXPECT_EQ(fileText(board.root() / "MYBOARD.REP"), "reply bytes");
  EXPECT_FALSE(fs::exists(mail / "packets/myboard.rep"));
  EXPECT_EQ(fileText(mail / "packets/MyBoard.Qwk"), "an older packet");
  EXPECT_EQ(fileText(mail / "packets/MYBOARD.QW0"), packet);
}

TEST_F(MailRun, ABadLineIsNamedOnceAndTheOtherBoardsStillRun) {
  TestBoard board;
  ASSERT_TRUE(board.running());
  std::string packet = packetOnBoard(board);
  boards("# my boards\nBROKEN\nMYBOARD " + board.url() + "\n");

  speaker_testing::ChildResult r = run();
  EXPECT_EQ(r.exitStatus, 1) << r.output;
  EXPECT_TRUE(says(r, "zoravel-mailrun: mailrun.cfg line 2: expected a board ID and a URL"))
      << r.output;
  EXPECT_EQ(fileText(mail / "packets/MYBOARD.QWK"), packet);
}

TEST_F(MailRun, ABoardThatTakesTheReplyInAtOnceStillCountsItSent) {
  TestBoard board({.takeInUploads = true});
  boardAt(board);
  writeFile(mail / "packets/MYBOARD.REP", "reply bytes");

  speaker_testing::ChildResult r = run();
  ASSERT_EQ(r.exitStatus, 0) << r.output;
  EXPECT_EQ(fileText(board.takenIn() / "MYBOARD.REP"), "reply bytes");
  EXPECT_EQ(sentPackets().size(), 1u);
}

TEST_F(MailRun, ABoardOnTheWebHandsOutPacketsAndTheReplyWaits) {
  TestBoard board({.http = true});
  boardAt(board);
  std::string packet = packetOnBoard(board);
  writeFile(mail / "packets/MYBOARD.REP", "reply bytes");

  speaker_testing::ChildResult r = run();
  EXPECT_EQ(r.exitStatus, 1) << r.output;
  EXPECT_TRUE(says(r, "takes no reply packets")) << r.output;
  EXPECT_EQ(fileText(mail / "packets/MYBOARD.REP"), "reply bytes");
  EXPECT_EQ(fileText(mail / "packets/MYBOARD.QWK"), packet);
}

}  // namespace
