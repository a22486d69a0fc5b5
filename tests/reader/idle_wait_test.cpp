// Waiting for a key costs nothing: the main menu and a message's pause sleep on the input
// until a key comes, and the pause with the automatic cycle on wakes once, when the next
// page is due; neither looks for a key over and over while nothing happens.
#include <gtest/gtest.h>

#include <vector>

#include "reading_fixture.h"

namespace {

// The script's keys, with every look at the input counted.
class CountedKeys : public pc::ScriptedKeys {
 public:
  using ScriptedKeys::ScriptedKeys;
  std::string readKey(double seconds) override {
    ++reads;
    return ScriptedKeys::readKey(seconds);
  }
  int reads = 0;
};

struct IdleReader {
  testing_support::TempFolder folder;
  pc::VirtualClock clock;
  CountedKeys keys{clock};
  pc::RecordedTones tones;
  pc::RecordedPrograms programs;
  pc::RecordedPrinter printer;
  pc::HeadlessDisplay display;
  pc::Machine machine{display, keys, clock, tones, programs, printer};
  reader::Reader r{machine, "/S"};

  IdleReader() {
    reading_test::openInWorkDirectory(r, reading_test::messageWithLines(3));
    keys.patience = 30;
  }
  void run() {
    try {
      reader::runMainLoop(r, r.packet);
    } catch (const pc::KeyScriptExhausted&) {
    }
  }
};

TEST(IdleWait, TenMinutesAtTheMainMenuAndAtAPauseAreAFewLooksAtTheInput) {
  IdleReader t;
  t.keys.wait(600);
  t.keys.type("C\r");  // all conferences, after ten minutes at the main menu
  t.keys.type("\r");   // the board block's pause
  t.keys.wait(600);
  t.keys.type("\r");  // the message's pause, after ten minutes
  double start = t.clock.secondsSinceMidnight();
  t.run();
  EXPECT_GE(t.clock.secondsSinceMidnight() - start, 1200);
  EXPECT_LT(t.keys.reads, 60) << "a poll a hundred times a second would be 120,000";
}

TEST(IdleWait, TheAutomaticCycleWakesWhenTheNextPageIsDueNotBefore) {
  IdleReader t;
  t.r.packet.automaticCycle = true;
  t.keys.type("C\r");
  t.run();  // the cycle reads on alone, to the end and the main menu
  EXPECT_LT(t.keys.reads, 60) << "two pauses of five seconds each polled";
}

}  // namespace
