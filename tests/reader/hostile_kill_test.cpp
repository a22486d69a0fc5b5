// The reader killed outright at random moments while it writes replies and packs them:
// the next start recovers every reply that was saved, the packet stays whole, and no
// half-written copy of an archive stays beside it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "mkqwk_lib/description.h"
#include "mkqwk_lib/packet.h"
#include "pc/archive/archive.h"
#include "pc/files/files.h"
#include "pc/text/ascii_text.h"
#include "qwk/reply_file.h"
#include "reader/replymod/reply_writer.h"
#include "reader/shared/state/reader.h"
#include "reader/shared/workfiles/work_directory.h"
#include "reader/zoravel/packet/closing.h"
#include "reader/zoravel/packet/index_build.h"
#include "reader/zoravel/packet/open_packet.h"
#include "reader/zoravel/run/run.h"
#include "support/headless.h"
#include "support/watched.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

const char* kConfig = "vi\r\nNONE\r\nJo\r\nQWK/\r\nF\r\nL\r\n1\r\n0\r\n5\r\n5\r\n5\r\n";
const char* kPacket =
    "door: 0,TEST\n"
    "conference 1 Main Board\n"
    "message\nconference: 1\ntext: one\n"
    "message\nconference: 1\ntext: two\n";
constexpr int kReplies = 4;

std::string subjectOf(int n) {
  return "Reply " + std::to_string(n);
}

void writeReply(reader::Packet& p, reader::ReplyCounter& counter, pc::Clock& clock,
                const std::string& subject, int lines) {
  std::string text;
  for (int line = 0; line < lines; ++line) text += "line " + std::to_string(line) + "\r\n";
  pc::files::writeAll(reader::workPath("zoravel.rep"), text);
  reader::ReplyMessage message;
  message.fields.conference = "1";
  message.fields.to = "ALL";
  message.fields.from = "JO";
  message.fields.subject = subject;
  reader::writeReply(p.replyFile, reader::workPath("zoravel.rep"), message, counter, clock);
}

// One visit of the reader: open the packet, write replies, close. After each reply is
// saved its number goes to `saved`.
template <typename Saved>
void writeAndPack(const std::vector<std::string>& subjects, Saved saved) {
  testing_support::WatchedMachine wm;
  reader::Reader r{wm.machine(), "/S"};
  r.config = reader::readConfig();
  pc::files::makeDirectory(reader::kWorkDirectory);
  reader::Packet p = reader::openPacket(r, "TEST.QWK");
  reader::buildMessageIndex(r, p);
  reader::ReplyCounter counter;
  for (std::size_t n = 1; n <= subjects.size(); ++n) {
    writeReply(p, counter, wm.clock, subjects[n - 1], static_cast<int>(30 * n));
    saved(static_cast<int>(n));
  }
  reader::closePacket(r, &p, true);
}

std::vector<std::string> replySubjects() {
  std::vector<std::string> subjects;
  for (int n = 1; n <= kReplies; ++n) subjects.push_back(subjectOf(n));
  return subjects;
}

// Runs writeAndPack in a child that the kernel kills `after` from its start (never, when
// zero). Returns how many replies it had saved.
int runKilledAfter(std::chrono::nanoseconds after) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    if (after.count() > 0) {
      sigevent event{};
      event.sigev_notify = SIGEV_SIGNAL;
      event.sigev_signo = SIGKILL;
      timer_t timer;
      itimerspec when{};
      when.it_value.tv_sec = static_cast<time_t>(after.count() / 1'000'000'000);
      when.it_value.tv_nsec = static_cast<long>(after.count() % 1'000'000'000);
      if (timer_create(CLOCK_MONOTONIC, &event, &timer) != 0 ||
          timer_settime(timer, 0, &when, nullptr) != 0)
        _exit(3);
    }
    try {
      writeAndPack(replySubjects(), [&](int n) {
        char saved = static_cast<char>(n);
        if (write(fds[1], &saved, 1) != 1) _exit(2);
      });
      _exit(0);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "the reader's work failed: %s\n", e.what());
      _exit(4);
    }
  }
  close(fds[1]);
  int saved = 0;
  char n;
  while (read(fds[0], &n, 1) == 1) saved = n;
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (after.count() == 0) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  return saved;
}

// The next start of the reader, quitting at the packet list.
void startAndQuit() {
  testing_support::WatchedMachine wm;
  for (int i = 0; i < 3; ++i) {  // the screens before the packet list may take a key first
    wm.script.wait(1);
    wm.script.type("q");
  }
  reader::runProgram(wm.machine(), "/S");
}

std::set<std::string> subjectsInReplyPacket() {
  std::set<std::string> subjects;
  if (!pc::files::exists("QWK/TEST.REP")) return subjects;
  pc::files::makeDirectory("check");
  pc::archive::extract("QWK/TEST.REP", "check", [](std::string_view) {});
  if (pc::files::exists("check/TEST.MSG"))
    for (const qwk::StoredReply& reply : qwk::ReplyFile("check/TEST.MSG").replies())
      subjects.insert(pc::trimBlanks(reply.header.subject));
  pc::files::removeTree("check");
  return subjects;
}

std::string messageFileOfPacket() {
  pc::files::makeDirectory("check");
  pc::archive::extract("QWK/TEST.QWK", "check", [](std::string_view) {});
  std::string bytes = pc::files::readAll("check/MESSAGES.DAT");
  pc::files::removeTree("check");
  return bytes;
}

void preparePacket() {
  pc::files::writeAll("zoravel.cfg", kConfig);
  pc::files::makeDirectory("QWK");
  mkqwk::writeArchive(mkqwk::parseDescription(kPacket), "QWK/TEST.QWK");
}

TEST(KilledReader, TheNextStartRecoversEverySavedReplyAndThePacketStaysWhole) {
  std::chrono::nanoseconds whole;
  std::string messages;
  {
    TempFolder folder;
    preparePacket();
    messages = messageFileOfPacket();
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(runKilledAfter({}), kReplies);
    whole = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(subjectsInReplyPacket().size(), static_cast<std::size_t>(kReplies));
  }
  std::mt19937 random(1994);
  std::uniform_int_distribution<long long> moment(1, whole.count() * 11 / 10);
  for (int round = 0; round < 50; ++round) {
    TempFolder folder;
    preparePacket();
    std::chrono::nanoseconds after(moment(random));
    SCOPED_TRACE("killed after " + std::to_string(after.count() / 1000) + " microseconds");
    int saved = runKilledAfter(after);
    startAndQuit();
    // A kill while the bookmark or the replies were packed left a temporary beside the
    // packet; the start cleared it.
    for (const auto& entry : fs::directory_iterator("QWK")) {
      if (testing_support::isLockFile(entry.path().filename().string())) continue;
      EXPECT_THAT(pc::upperAscii(entry.path().filename().string()),
                  testing::AnyOf("TEST.QWK", "TEST.REP"));
    }
    std::set<std::string> recovered = subjectsInReplyPacket();
    for (int n = 1; n <= saved; ++n) EXPECT_TRUE(recovered.count(subjectOf(n))) << subjectOf(n);
    // A reply written on a later visit joins them, whatever the kill left half written.
    writeAndPack({"Later"}, [](int) {});
    std::set<std::string> later = subjectsInReplyPacket();
    for (int n = 1; n <= saved; ++n) EXPECT_TRUE(later.count(subjectOf(n))) << subjectOf(n);
    EXPECT_TRUE(later.count("Later"));
    EXPECT_EQ(messageFileOfPacket(), messages);
    EXPECT_FALSE(fs::exists(reader::kWorkDirectory));
  }
}

}  // namespace
