// Draws a known screen through the real terminal and echoes the keys it reads, so an
// end-to-end test can check glyphs, colours and key decoding as the terminal shows them.
//
//   rows 2-17, columns 1-16:  CP437 code row*16+col (from 0), light grey on black
//   rows 2-9, columns 21-36:  the digit of each foreground 0-15 (hex) on backgrounds 0-7
//   row 11, columns 21-25:    "BLINK", yellow blinking on blue
//   row 13, columns 21-33:    "São “x” 日本|" with the characters CP437 lacks in cells of their own
//   row 25:                   "<n>: KEY <byte>" or "<n>: KEY 0+<scan code>" per key read
//
// Keys: q ends; t sounds the refusal beep on the speaker; ! hands the terminal to a prompt on
// stdout and takes it back after a line of input; x throws an exception past the terminal, reported
// after it is restored.
#include <iostream>
#include <stdexcept>
#include <string>

#include "pc/sound/audio_tones.h"
#include "pc/terminal/screen.h"
#include "pc/terminal/terminal.h"

namespace {

void drawGlyphs(pc::Screen& screen) {
  for (int code = 0; code < 256; ++code)
    screen.put(2 + code / 16, 1 + code % 16, static_cast<std::uint8_t>(code),
               pc::Screen::attribute(7, 0));
}

void drawColours(pc::Screen& screen) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int background = 0; background < 8; ++background)
    for (int foreground = 0; foreground < 16; ++foreground)
      screen.put(2 + background, 21 + foreground, static_cast<std::uint8_t>(kDigits[foreground]),
                 pc::Screen::attribute(foreground, background));
}

void drawBlink(pc::Screen& screen) {
  const std::string text = "BLINK";
  for (int i = 0; i < static_cast<int>(text.size()); ++i)
    screen.put(11, 21 + i, static_cast<std::uint8_t>(text[i]), pc::Screen::attribute(14 + 16, 1));
}

void drawUnicode(pc::Screen& screen) {
  screen.locate(13, 21);
  screen.print("S");
  screen.printUnicode(U'\u00E3', 'a', false);
  screen.print("o ");
  screen.printUnicode(U'\u201C', '"', false);
  screen.print("x");
  screen.printUnicode(U'\u201D', '"', false);
  screen.print(" ");
  screen.printUnicode(U'\u65E5', '?', true);
  screen.printUnicode(U'\u672C', '?', true);
  screen.print("|");
}

std::string describe(const std::string& key) {
  if (key.size() == 2 && key[0] == '\0')
    return "KEY 0+" + std::to_string(static_cast<unsigned char>(key[1]));
  return "KEY " + std::to_string(static_cast<unsigned char>(key[0]));
}

void showOnLastRow(pc::Screen& screen, const std::string& text) {
  screen.locate(pc::Screen::kRows, 1);
  screen.print(text + std::string(60 - text.size(), ' '));
  screen.locate(pc::Screen::kRows, static_cast<int>(text.size()) + 1);
}

void handOver(pc::Terminal& terminal) {
  terminal.suspend();
  std::cout << "SUSPENDED: type a line" << std::endl;
  std::string line;
  std::getline(std::cin, line);
  terminal.resume();
}

void runProbe() {
  pc::Terminal terminal;
  pc::RealClock clock;
  pc::AudioTones speaker(terminal, clock);
  pc::Screen screen;
  screen.locate(1, 1);
  screen.print("SCREEN PROBE");
  drawGlyphs(screen);
  drawColours(screen);
  drawBlink(screen);
  drawUnicode(screen);
  showOnLastRow(screen, "READY");
  for (int count = 1;;) {
    terminal.present(screen);
    std::string key = terminal.readKey(0.5);
    if (key.empty()) continue;
    if (key == "q") return;
    if (key == "x") throw std::runtime_error("probe stopped on request");
    if (key == "!") {
      handOver(terminal);
      continue;
    }
    if (key == "t") {
      for (const pc::Tone& t : pc::kRefusalBeep) speaker.tone(t.hz, t.ticks);
      showOnLastRow(screen, "TONES PLAYED");
      continue;
    }
    showOnLastRow(screen, std::to_string(count++) + ": " + describe(key));
  }
}

}  // namespace

int main() {
  try {
    runProbe();
  } catch (const std::exception& e) {
    std::cerr << "fatal: " << e.what() << std::endl;
    return 1;
  }
  return 0;
}
