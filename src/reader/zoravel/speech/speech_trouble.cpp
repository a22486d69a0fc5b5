#include "reader/zoravel/speech/speech_trouble.h"

#include "pc/product.h"
#include "reader/shared/state/speech_program.h"
#include "reader/shared/widgets/centre.h"
#include "reader/shared/widgets/screen_text.h"

namespace reader {

namespace {

constexpr int kRow = 25;
constexpr std::string_view kEngineMissing = "Error initalizing driver";
constexpr std::string_view kAlreadyResident = "already resident";

// The first line of a program's output, as screen text: what is not plain ASCII
// becomes "?".
std::string firstLine(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '?';
  return line;
}

}  // namespace

std::string speechTroubleLine(pc::Machine& machine, const std::string& report) {
  std::string why = firstLine(report);
  // The tool only knows that no engine answered; starting it again tells why not.
  if (why.starts_with(kEngineMissing)) {
    std::string engine = firstLine(machine.runCapturing({pc::product::kSpeechEngine}));
    if (!engine.empty() && engine.find(kAlreadyResident) == std::string::npos) why = engine;
  }
  return why;
}

void tellSpeechTrouble(pc::Machine& machine, const std::string& report) {
  std::string line = ("No speech: " + speechTroubleLine(machine, report)).substr(0, 80);
  pc::Screen& screen = machine.screen();
  putText(screen, kRow, centreColumn(static_cast<int>(line.size())), line, 15, 4);
  machine.refusalBeep();
}

}  // namespace reader
