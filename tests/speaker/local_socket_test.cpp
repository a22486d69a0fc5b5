/*
 * Checks the local socket layer from the bottom up: first the directory that holds the socket,
 * then the rule on who is served, then connections and the lock. Each test works in its own
 * temporary folder and needs no running engine. The socket tests play both sides in one process,
 * with the server created before the client connects, since a connection to a path without a
 * listener simply comes back empty. Checks that involve another user's files run only as root and
 * are skipped otherwise.
 */
#include "pc/speech/local_socket.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "pc/speech/stop_signals.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

// Looks at the path itself and does not follow a link.
fs::perms permissions(const std::string& path) {
  return fs::symlink_status(path).permissions();
}

// The user number appears only in the /tmp name, which many users share. A runtime folder that
// does not exist counts like an empty one, and a trailing slash makes no difference.
TEST(PrivateDirectory, LivesBelowTheRuntimeFolderOrInTmp) {
  TempFolder temp;
  EXPECT_EQ(pc::privateDirectoryPath(temp.path().string(), 1000), temp.file("zoravel"));
  EXPECT_EQ(pc::privateDirectoryPath(temp.path().string() + "/", 1000), temp.file("zoravel"));
  EXPECT_EQ(pc::privateDirectoryPath("", 1000), "/tmp/zoravel-1000");
  EXPECT_EQ(pc::privateDirectoryPath(temp.file("missing"), 1000), "/tmp/zoravel-1000");
}

TEST(PrivateDirectory, IsCreatedOrMadeSoThatOnlyItsUserCanEnter) {
  TempFolder temp;
  pc::ensurePrivateDirectory(temp.file("new"));
  EXPECT_EQ(permissions(temp.file("new")), fs::perms::owner_all);
  fs::create_directory(temp.file("open"));
  // Starts out open to everybody, so the call must tighten an existing directory and not just
  // accept it.
  fs::permissions(temp.file("open"), fs::perms::all);
  pc::ensurePrivateDirectory(temp.file("open"));
  EXPECT_EQ(permissions(temp.file("open")), fs::perms::owner_all);
}

TEST(PrivateDirectory, RefusesALinkOrAFile) {
  TempFolder temp;
  fs::create_directory(temp.file("real"));
  // The target is a proper directory of the same user, so the refusal is due to the link alone.
  fs::create_directory_symlink(temp.file("real"), temp.file("link"));
  temp.write("file", "");
  EXPECT_THROW(pc::ensurePrivateDirectory(temp.file("link")), pc::LocalSocketError);
  EXPECT_THROW(pc::ensurePrivateDirectory(temp.file("file")), pc::LocalSocketError);
}

TEST(PrivateDirectory, RefusesTheDirectoryOfAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a directory away needs root";
  TempFolder temp;
  fs::create_directory(temp.file("theirs"));
  ASSERT_EQ(::chown(temp.file("theirs").c_str(), 4321, 4321), 0);
  EXPECT_THROW(pc::ensurePrivateDirectory(temp.file("theirs")), pc::LocalSocketError);
}

// Root gets no exception in either direction: user 0 is refused by user 1000, and the reverse.
TEST(PeerCheck, ServesOnlyTheSameUser) {
  struct Case {
    unsigned peer, own;
    bool served;
  };
  for (Case c : {Case{1000, 1000, true},
                 {1001, 1000, false},
                 {0, 1000, false},
                 {1000, 0, false},
                 {0, 0, true}})
    EXPECT_EQ(pc::isSameUser({1, c.peer, c.peer}, c.own), c.served) << c.peer << " " << c.own;
}

TEST(LocalSocket, CarriesLinesAndBytesAndTellsWhoIsOnTheOtherSide) {
  TempFolder temp;
  std::string path = temp.file("s.sock");
  pc::StopSignals stop;
  pc::LocalServer server(path);
  EXPECT_EQ(permissions(path) & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  // The client has its own thread because accept and the reads on both sides wait for each other.
  std::thread client([&] {
    std::optional<pc::LocalConnection> c = pc::connectLocal(path);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->peer().uid, pc::currentUserId());
    EXPECT_EQ(c->peer().pid, ::getpid());
    c->send("LINE one\nabc");
    EXPECT_EQ(c->readLine(64), "OK");
  });
  std::optional<pc::LocalConnection> served = server.accept(stop);
  ASSERT_TRUE(served);
  EXPECT_TRUE(pc::isSameUser(served->peer(), pc::currentUserId()));
  EXPECT_EQ(served->readLine(64), "LINE one");
  // The three bytes were sent together with the line, so readLine must keep what it received past
  // the line feed for this call.
  EXPECT_EQ(served->readExactly(3), "abc");
  served->send("OK\n");
  // The client's connection closes when its function returns, so joining first makes the next read
  // meet the end of the stream.
  client.join();
  EXPECT_EQ(served->readLine(64), std::nullopt);  // the client has gone
}

TEST(LocalSocket, NobodyListeningIsNoConnectionAndTheServerRemovesItsFile) {
  TempFolder temp;
  EXPECT_FALSE(pc::connectLocal(temp.file("none.sock")));
  // An ordinary file already holds the name; the server takes it over and removes it when it is
  // destroyed.
  temp.write("stale.sock", "");
  { pc::LocalServer server(temp.file("stale.sock")); }
  EXPECT_FALSE(pc::fileExists(temp.file("stale.sock")));
}

TEST(LocalSocket, ALineLongerThanAllowedIsRefused) {
  TempFolder temp;
  pc::StopSignals stop;
  pc::LocalServer server(temp.file("s.sock"));
  // One thread is enough here: the kernel queues the connection and the short text until accept is
  // called.
  std::optional<pc::LocalConnection> c = pc::connectLocal(temp.file("s.sock"));
  ASSERT_TRUE(c);
  c->send(std::string(100, 'x') + "\n");
  std::optional<pc::LocalConnection> served = server.accept(stop);
  ASSERT_TRUE(served);
  EXPECT_EQ(served->readLine(64), std::nullopt);
}

TEST(InstanceLock, IsHeldByOneAtATime) {
  TempFolder temp;
  std::optional<pc::InstanceLock> first = pc::InstanceLock::tryTake(temp.file("lock"));
  ASSERT_TRUE(first);
  // The second attempt fails even within the same process.
  EXPECT_FALSE(pc::InstanceLock::tryTake(temp.file("lock")));
  EXPECT_FALSE(pc::InstanceLock::waitUntilFree(temp.file("lock"), 0));
  first.reset();
  EXPECT_TRUE(pc::InstanceLock::waitUntilFree(temp.file("lock"), 0));
  // The successful wait above does not leave the lock taken once its result is gone.
  EXPECT_TRUE(pc::InstanceLock::tryTake(temp.file("lock")));
}

}  // namespace
