// Board text files as a hostile board might write them, shown by every text screen: a
// quarter megabyte on one line, every byte value, and escape sequences that never end or try to
// leave the screen. Each screen shows its first page and leaves on its key.
#include <gtest/gtest.h>

#include <string>

#include "pc/terminal/scripted_keys.h"
#include "reader/listings/text_screens.h"
#include "support/headless.h"
#include "support/watched.h"

namespace {

using reader::TextFileScreen;
using testing_support::TempFolder;
using testing_support::WatchedMachine;

std::string everyByteValue() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

struct TextCase {
  const char* what;
  std::string content;
};

std::vector<TextCase> textCases() {
  return {
      {"a quarter megabyte on one line", std::string(1 << 18, 'x')},
      {"every byte value", everyByteValue() + "\r\n" + everyByteValue()},
      {"an escape sequence that never ends", "\x1b[" + std::string(1 << 18, '1')},
      {"escape sequences reaching off the screen",
       "\x1b[999;999H\x1b[99A\x1b[2J\x1b[s\x1b[-5;-5H\x1b[u\x1b[99999999999999999999m\r\ntext\r\n"},
      {"colour codes without digits", "@X@X@X\r\n@XZZ\r\n@CLS@\r\n@X"},
  };
}

TEST(HostileTextFiles, EveryTextScreenShowsThemAndLeaves) {
  for (TextFileScreen screen : {TextFileScreen::kWelcome, TextFileScreen::kNews,
                                TextFileScreen::kNewFiles, TextFileScreen::kBulletin}) {
    for (const TextCase& c : textCases()) {
      SCOPED_TRACE(std::string(c.what) + " on screen " + std::to_string(static_cast<int>(screen)));
      TempFolder folder;
      folder.write("TEXT.TXT", c.content);
      WatchedMachine wm;
      for (const char* key : {"q", "c", "q", "c"}) {  // the bulletin screen leaves on C
        wm.script.wait(1);
        wm.script.type(key);
      }
      EXPECT_NO_THROW(reader::showTextFile(wm.machine(), screen, "TEXT.TXT"));
      EXPECT_LT(wm.script.remaining(), 4u) << "the screen took no key";
    }
  }
}

TEST(HostileTextFiles, TheMessageViewerShowsThemAndLeavesOnQ) {
  for (const TextCase& c : textCases()) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    folder.write("messages.txt", "header\r\n" + c.content + "\r\n");
    WatchedMachine wm;
    for (int i = 0; i < 3; ++i) {
      wm.script.wait(1);
      wm.script.type("q");
    }
    EXPECT_NO_THROW(reader::showMessageColours(wm.machine(), "messages.txt", 0));
    EXPECT_LT(wm.script.remaining(), 3u) << "the screen took no key";
  }
}

}  // namespace
