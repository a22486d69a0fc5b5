// The resident engine under load and faults: a thousand speaking runs in a row leave it no
// bigger and with no more open files; killed in the middle of a line it lets the speaking
// tool end; the socket it leaves behind does not stop the next engine; a client that
// trickles its request is dropped so the others are spoken to; and a peer of another
// user is refused even when it can reach the socket.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <string>
#include <thread>

#include "child_process.h"
#include "pc/speech/local_socket.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;
using speaker_testing::ChildResult;
using speaker_testing::runChild;
using testing_support::TempFolder;

const char* kConfig = "ed\r\nNONE\r\nme\r\nQWK\\\r\nN\r\nS\r\n1\r\n1\r\n5\r\n5\r\n9\r\n";

class EngineUnderLoad : public testing::Test {
 protected:
  EngineUnderLoad() {
    fs::create_directories(temp.file("run"));
    fs::create_directories(temp.file("home"));
    fs::create_directories(temp.file("sb16/DRV"));
    fs::create_symlink(ZORAVEL_SPEAKER_BINARY_DIR "/CTTS.DRV", temp.file("sb16/DRV/CTTS.DRV"));
    temp.write("zoravel.cfg", kConfig);
  }
  ~EngineUnderLoad() override { run("hushkav"); }

  ChildResult run(const std::string& program) const {
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=" + temp.file("home"),
                                    "XDG_RUNTIME_DIR=" + temp.file("run"),
                                    "BLASTER=A220 I5 D1 H5 T6", "SOUND=" + temp.file("sb16"),
                                    "ZORAVEL_SPEECH_WAV=" + temp.file("speech.wav"),
                                    "ZORAVEL_SPEECH_LOG=" + temp.file("speech.log"),
                                    // A sanitizer build keeps freed memory aside unless told
                                    // not to, which would pass for growth.
                                    "ASAN_OPTIONS=quarantine_size_mb=0"};
    return runChild({{speaker_testing::programPath(program)}, env, temp.path().string(), -1});
  }

  void startEngine() {
    ChildResult started = run("vokaris");
    ASSERT_EQ(started.exitStatus, 0) << started.output;
    ASSERT_EQ(started.output, "");
  }

  std::string privateDirectory() const { return temp.file("run/zoravel"); }
  std::string socketPath() const { return privateDirectory() + "/vokaris.sock"; }

  int enginePid() const {
    std::optional<pc::LocalConnection> engine = pc::connectLocal(socketPath());
    return engine ? engine->peer().pid : 0;
  }

  std::size_t loggedLines() const {
    std::ifstream log(temp.file("speech.log"), std::ios::binary);
    std::size_t lines = 0;
    for (std::string line; std::getline(log, line);) ++lines;
    return lines;
  }

  TempFolder temp;
};

// What the kernel says a process holds: resident memory in kB and open descriptors.
struct Holdings {
  long residentKb = 0;
  long openFiles = 0;
};

Holdings holdingsOf(int pid) {
  Holdings h;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) h.residentKb = std::stol(line.substr(6));
  for ([[maybe_unused]] const auto& fd :
       fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd"))
    ++h.openFiles;
  return h;
}

TEST_F(EngineUnderLoad, AThousandRunsLeaveItNoBiggerAndWithNoMoreOpenFiles) {
  startEngine();
  temp.write("ZORAVEL$/TALK.TXT", "ok.\r\n");
  auto speakTimes = [&](int times) {
    for (int i = 0; i < times; ++i) {
      ChildResult spoken = run("lektaro");
      ASSERT_EQ(spoken.exitStatus, 0) << spoken.output;
      ASSERT_EQ(spoken.output, "");
    }
  };
  speakTimes(50);  // the engine's buffers and caches settle
  int pid = enginePid();
  ASSERT_GT(pid, 0);
  Holdings settled = holdingsOf(pid);
  speakTimes(950);
  EXPECT_EQ(enginePid(), pid);
  Holdings after = holdingsOf(pid);
  // The connection of the run just ended may not be closed on the engine's side yet.
  EXPECT_LE(after.openFiles, settled.openFiles + 1);
  EXPECT_LT(after.residentKb - settled.residentKb, 2048) << settled.residentKb << " kB before";
  EXPECT_EQ(loggedLines(), 1000u);
}

TEST_F(EngineUnderLoad, KilledInTheMiddleOfALineTheToolEndsAndTheNextEngineStartsCleanly) {
  startEngine();
  std::string line;
  while (line.size() < 20000) line += "the engine keeps on talking about nothing at all ";
  temp.write("ZORAVEL$/TALK.TXT", line + ".\r\nand a second line.\r\n");
  int pid = enginePid();
  ASSERT_GT(pid, 0);
  auto spoken = std::async(std::launch::async, [&] { return run("lektaro"); });
  // Audio reaches the WAV file as it is made: once it grows, the line is being spoken.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!(fs::exists(temp.file("speech.wav")) && fs::file_size(temp.file("speech.wav")) > 4096) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  ASSERT_EQ(::kill(pid, SIGKILL), 0);
  ChildResult result = spoken.get();
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  EXPECT_TRUE(fs::exists(fs::symlink_status(socketPath()))) << "a killed engine leaves its socket";

  // The socket left behind is stale: the next engine replaces it and speaks.
  startEngine();
  EXPECT_GT(enginePid(), 0);
  EXPECT_NE(enginePid(), pid);
  temp.write("ZORAVEL$/TALK.TXT", "back again.\r\n");
  ChildResult again = run("lektaro");
  EXPECT_EQ(again.exitStatus, 0);
  EXPECT_EQ(again.output, "");
}

TEST_F(EngineUnderLoad, AClientTricklingItsRequestIsDroppedAndTheNextOneSpoken) {
  startEngine();
  std::optional<pc::LocalConnection> slow = pc::connectLocal(socketPath());
  ASSERT_TRUE(slow);
  const std::string request = "SAY 1 1 5 5 5 200\n" + std::string(200, 'a');
  ASSERT_TRUE(slow->send(request.substr(0, 1)));
  // A byte every 300 ms: each read is quick, the whole would take a minute.
  std::promise<std::size_t> sentBeforeDropped;
  std::thread trickler([&] {
    std::size_t sent = 1;
    while (sent < request.size()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      if (!slow->send(request.substr(sent, 1))) break;
      ++sent;
    }
    sentBeforeDropped.set_value(sent);
  });
  temp.write("ZORAVEL$/TALK.TXT", "ok.\r\n");
  ChildResult spoken = run("lektaro");
  std::size_t sent = sentBeforeDropped.get_future().get();
  trickler.join();
  EXPECT_EQ(spoken.exitStatus, 0) << spoken.output;
  EXPECT_EQ(spoken.output, "");
  EXPECT_LT(sent, request.size()) << "the slow client was served to the end";
  EXPECT_EQ(temp.read("speech.log"), "1 1 5 5 9\tok.\n");
}

// The second user CI creates, or a user number nobody has.
uid_t otherUser() {
  const passwd* other = getpwnam("zoravel-other");
  return other ? other->pw_uid : 4321;
}

TEST_F(EngineUnderLoad, APeerOfAnotherUserIsRefusedEvenWhereItReachesTheSocket) {
  if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
  startEngine();
  // Opened up by hand, so only the engine's own check stands in the way.
  ::chmod(privateDirectory().c_str(), 0755);
  ::chmod(socketPath().c_str(), 0777);
  uid_t uid = otherUser();
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    std::string answer = "(could not connect)";
    if (::setgid(uid) == 0 && ::setuid(uid) == 0) {
      if (std::optional<pc::LocalConnection> c = pc::connectLocal(socketPath())) {
        c->setTimeout(10);
        c->send("HELLO\n");
        answer = c->readLine(64).value_or("(no answer)");
      }
    }
    ssize_t written = ::write(pipeFds[1], answer.data(), answer.size());
    ::_exit(written < 0 ? 1 : 0);
  }
  ::close(pipeFds[1]);
  std::string answer;
  char chunk[64];
  for (ssize_t n; (n = ::read(pipeFds[0], chunk, sizeof chunk)) > 0;) answer.append(chunk, n);
  ::close(pipeFds[0]);
  ::waitpid(child, nullptr, 0);
  EXPECT_EQ(answer, "REFUSED");
  EXPECT_GT(enginePid(), 0) << "the engine goes on serving its own user";
}

}  // namespace
