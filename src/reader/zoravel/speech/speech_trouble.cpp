#include "reader/zoravel/speech/speech_trouble.h"

#include "pc/files/files.h"
#include "pc/product.h"
#include "pc/speech_choice.h"
#include "pc/text/ascii_text.h"
#include "reader/shared/state/speech_program.h"
#include "reader/shared/widgets/centre.h"
#include "reader/shared/widgets/screen_text.h"
#include "reader/shared/workfiles/work_directory.h"

namespace reader {

namespace {

constexpr int kRow = 25;
constexpr std::string_view kOffer = "Speak through ZORAVEL's own speech engine instead (Y/N)? ";
constexpr std::string_view kOfferSpoken =
    "speech-dispatcher cannot be reached. speak through zora-vel's own speech engine instead? "
    "y or n";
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

std::vector<std::string> speechTroubleRows(const std::string& reason) {
  std::string text = "No speech: " + reason;
  constexpr std::size_t kWidth = pc::Screen::kCols;
  if (text.size() <= kWidth) return {text};
  std::size_t cut = text.rfind(' ', kWidth);
  if (cut == std::string::npos || cut < kWidth / 2) cut = kWidth;
  std::string rest = text.substr(cut + (text[cut] == ' ' ? 1 : 0));
  return {text.substr(0, cut), rest.substr(0, kWidth)};
}

SpeechTrouble tellSpeechTrouble(pc::Machine& machine, const std::string& report) {
  SpeechTrouble shown{speechTroubleRows(speechTroubleLine(machine, report))};
  pc::Screen& screen = machine.screen();
  int row = kRow - static_cast<int>(shown.rows.size()) + 1;
  for (const std::string& line : shown.rows)
    putText(screen, row++, centreColumn(static_cast<int>(line.size())), line, 15, 4);
  machine.refusalBeep();
  return shown;
}

void clearSpeechTrouble(pc::Screen& screen, const SpeechTrouble& shown) {
  int row = kRow - static_cast<int>(shown.rows.size()) + 1;
  for (const std::string& line : shown.rows) {
    int col = centreColumn(static_cast<int>(line.size()));
    // A screen drawn since owns the row now.
    if (screen.text(row, col, static_cast<int>(line.size())) == line)
      putText(screen, row, col, std::string(line.size(), ' '), 7, 0);
    ++row;
  }
}

namespace {

// The own engine for the rest of the run, or (back) the user's speech-dispatcher; the
// programs the reader starts are told which.
void speakThrough(pc::Machine& machine, pc::speech_choice::Choice& speech,
                  pc::speech_choice::Output output) {
  bool own = output == pc::speech_choice::Output::kOwnEngine;
  speech.output = output;
  machine.setProgramVariable(
      pc::speech_choice::kVariable,
      std::string(own ? pc::speech_choice::kOwnEngineName : pc::speech_choice::kDispatcherName));
}

// The question is heard through the own engine too, so a listener learns of it: the
// engine is started for it and taken out again on a no. The talk file being spoken is
// put back for the speech that follows a yes.
std::string keyHeardAfter(const Reader& reader, pc::speech_choice::Choice& speech) {
  pc::Machine& machine = reader.machine;
  std::string talkFile = workPath(pc::product::kTalkFileName);
  std::string page = pc::files::exists(talkFile) ? pc::files::readAll(talkFile) : std::string();
  speakThrough(machine, speech, pc::speech_choice::Output::kOwnEngine);
  speechProgramOn(reader);
  pc::files::writeAll(talkFile, std::string(kOfferSpoken) + "\r\n");
  machine.runCapturing({pc::product::kSpeakingTool});
  pc::files::writeAll(talkFile, page);
  std::string key = machine.waitKey();
  if (key.size() == 1 && pc::upperAscii(key[0]) == 'Y') return key;
  speechProgramOff(reader);
  speakThrough(machine, speech, pc::speech_choice::Output::kDispatcher);
  return key;
}

}  // namespace

bool offerOwnEngine(const Reader& reader, pc::speech_choice::Choice& speech,
                    const std::string& report, const SpeechTrouble& shown) {
  pc::Machine& machine = reader.machine;
  bool dispatcherFailed = speech.output == pc::speech_choice::Output::kDispatcher &&
                          report.starts_with(std::string(pc::speech_choice::kDispatcherName) + ":");
  if (!dispatcherFailed || !machine.installed(pc::product::kSpeechEngine)) return false;
  pc::Screen& screen = machine.screen();
  const int offerRow = kRow - static_cast<int>(shown.rows.size());
  std::string kept = screen.rowText(offerRow);
  std::vector<std::uint8_t> colours;
  for (int col = 1; col <= pc::Screen::kCols; ++col)
    colours.push_back(screen.attrAt(offerRow, col));
  int row = screen.row(), col = screen.col();
  // A key typed during the speech that did not come is no answer to this.
  machine.flushKeys();
  putText(screen, offerRow, 1, std::string(pc::Screen::kCols, ' '), 15, 4);
  putText(screen, offerRow, 1, kOffer, 15, 4);
  screen.locate(offerRow, static_cast<int>(kOffer.size()) + 1);
  std::string key = keyHeardAfter(reader, speech);
  for (int c = 1; c <= pc::Screen::kCols; ++c)
    screen.put(offerRow, c, static_cast<std::uint8_t>(kept[c - 1]), colours[c - 1]);
  screen.locate(row, col);
  return key.size() == 1 && pc::upperAscii(key[0]) == 'Y';
}

}  // namespace reader
