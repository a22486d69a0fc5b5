// A request reaches the engine whole within one bound of time, however the client sends
// it: one byte at a time is no way to keep the engine from its other clients. The clock
// here is the test's: each look at it lets two seconds pass and the next byte arrive.
#include "speaker/engine_request.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <string>

namespace {

namespace protocol = speaker::protocol;
using Kind = protocol::Request::Kind;

class Trickle {
 public:
  explicit Trickle(double secondsPerByte) : step_(secondsPerByte) {
    int fds[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    engineSide_ = fds[0];
    client_ = fds[1];
  }
  ~Trickle() {
    if (client_ >= 0) ::close(client_);
  }

  // Sent all at once, before the engine looks.
  void sendNow(const std::string& bytes) {
    EXPECT_EQ(::write(client_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void trickle(const std::string& bytes) { pending_ += bytes; }
  void hangUp() {
    ::close(client_);
    client_ = -1;
  }

  // The engine's clock: time passes, and the next trickled byte comes with it.
  pc::SteadyClock clock() {
    return [this] {
      now_ += step_;
      if (sent_ < pending_.size() && client_ >= 0) sendNow(pending_.substr(sent_++, 1));
      return now_;
    };
  }
  pc::LocalConnection takeEngineSide() { return pc::LocalConnection(engineSide_); }
  std::size_t bytesSent() const { return sent_; }

 private:
  double step_;
  double now_ = 1000;
  int engineSide_ = -1, client_ = -1;
  std::string pending_;
  std::size_t sent_ = 0;
};

TEST(EngineRequest, AWholeRequestInTimeIsTakenWithItsText) {
  const std::string text = "line one\nline two, \"quoted\"\r\xE9";
  Trickle client(0.5);  // two bytes a second: 8 bytes fit into the bound
  client.sendNow("SAY 1 0 9 4 255 " + std::to_string(text.size()) + "\n" + text.substr(0, 20));
  client.trickle(text.substr(20));
  pc::LocalConnection engine = client.takeEngineSide();
  std::optional<speaker::ReceivedRequest> received =
      speaker::receiveRequest(engine, client.clock());
  ASSERT_TRUE(received);
  EXPECT_EQ(received->request.kind, Kind::kSay);
  EXPECT_EQ(received->request.voice, (speaker::VoiceBytes{1, 0, 9, 4, 255}));
  EXPECT_EQ(received->text, text);
}

TEST(EngineRequest, AClientTooSlowForTheWholeRequestIsDroppedThoughEveryByteComesQuickly) {
  struct Case {
    const char* name;
    std::string sentNow, trickled;
  };
  for (const Case& c : {Case{"request line", "", "HELLO\n"},
                        {"request line after a start", "SAY 1 1", " 5 5 5 3\nabc"},
                        {"text", "SAY 1 1 5 5 5 40\n", std::string(40, 'a')}}) {
    Trickle client(2);
    client.sendNow(c.sentNow);
    client.trickle(c.trickled);
    pc::LocalConnection engine = client.takeEngineSide();
    EXPECT_FALSE(speaker::receiveRequest(engine, client.clock())) << c.name;
    EXPECT_LT(client.bytesSent(), c.trickled.size()) << c.name << ": not waited for to the end";
  }
}

TEST(EngineRequest, ATextWithAZeroByteIsInvalidAndAShortOneIsDropped) {
  {
    Trickle client(0.1);
    client.sendNow(std::string("SAY 1 1 5 5 5 5\nab\0cd", 21));
    pc::LocalConnection engine = client.takeEngineSide();
    std::optional<speaker::ReceivedRequest> received =
        speaker::receiveRequest(engine, client.clock());
    ASSERT_TRUE(received);
    EXPECT_EQ(received->request.kind, Kind::kInvalid);
  }
  {
    Trickle client(0.1);
    client.sendNow("SAY 1 1 5 5 5 5\nab");
    client.hangUp();
    pc::LocalConnection engine = client.takeEngineSide();
    EXPECT_FALSE(speaker::receiveRequest(engine, client.clock()));
  }
}

TEST(EngineRequest, AStopLineWhileSpeakingHasTheSameBound) {
  Trickle client(2);
  client.trickle("STOP\n");
  pc::LocalConnection engine = client.takeEngineSide();
  EXPECT_FALSE(speaker::receiveLine(engine, client.clock()));
  Trickle quick(0.1);
  quick.sendNow("STOP\n");
  pc::LocalConnection engine2 = quick.takeEngineSide();
  EXPECT_EQ(speaker::receiveLine(engine2, quick.clock()), "STOP");
}

}  // namespace
