// Board text lines through the screen's line outputs: "@X" colour codes, "@CLS@", and
// escape sequences sent to the console device, each line by both routes.
#include <cstddef>
#include <cstdint>

#include "pc/terminal/console_device.h"
#include "pc/terminal/screen.h"
#include "reader/shared/widgets/line_output.h"
#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pc::Screen screen;
  screen.setWindow(2, 24);
  pc::ConsoleDevice console(screen);
  reader::LineOutput output(screen, console);
  output.emptyLineBeforeFirstCode();
  bool everyLine = true;
  fuzz::forEachLine(fuzz::asBytes(data, size), [&](std::string_view line) {
    output.showLine(line, everyLine ? reader::LineRoute::kConsoleForAll
                                    : reader::LineRoute::kConsoleForEscapes);
    output.colourCodeLine(line);
    reader::repairEscapes(line);
    reader::colourCodeDigit(line, line.size() / 2);
    everyLine = !everyLine;
  });
  return 0;
}
