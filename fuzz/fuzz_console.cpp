// Escape sequences from a packet through the console device's ANSI interpreter: whatever
// they say, the device's cursor stays on the Screen and inside the program's window.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "pc/terminal/console_device.h"
#include "pc/terminal/screen.h"
#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  pc::Screen screen;
  // The first two bytes give the program's output window, as screens set one.
  int top = 1 + data[0] % pc::Screen::kRows;
  int bottom = top + data[1] % (pc::Screen::kRows - top + 1);
  screen.setWindow(top, bottom);
  pc::ConsoleDevice console(screen);
  fuzz::forEachLine(fuzz::asBytes(data + 2, size - 2), [&](std::string_view line) {
    console.write(line);
    if (console.row() < top || console.row() > bottom) std::abort();
    if (console.col() < 1 || console.col() > pc::Screen::kCols + 1) std::abort();
    // The program's own output in between, which the device must then follow.
    if (!line.empty() && line[0] == '!') screen.print("x");
  });
  return 0;
}
