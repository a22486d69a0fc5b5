#include "reader/zoravel/talk_file_speech.h"

#include <string_view>

#include "pc/ascii_text.h"
#include "pc/cp437.h"
#include "pc/files.h"
#include "pc/product.h"
#include "reader/shared/reader.h"
#include "reader/shared/work_directory.h"
#include "reader/timbral/voice_settings.h"
#include "reader/voicefil/voicefil.h"
#include "reader/zoravel/help_screen.h"
#include "reader/zoravel/screen_speech.h"
#include "reader/zoravel/speech_trouble.h"

namespace reader {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

const std::string kFifteenBlocks = pc::repeat(15, 219);

// The message screen says what the line is, from where the pass wrote it.
bool startsMessage(const ReaderState& s) {
  return s.workLine == WorkLine::kMessageStart;
}

bool endsHeader(const ReaderState& s) {
  return s.workLine == WorkLine::kHeaderEnd;
}

// The board block's first line is shown but never said (the clean-up stage drops the
// other such lines).
bool neverSpoken(std::string_view line) {
  return line.substr(0, 15) == kFifteenBlocks;
}

// With silent headers only the line that starts a message is said of its header; the
// board block is said in either mode.
bool silentHeaderLine(const ReaderState& s) {
  return !startsMessage(s) && !s.insideBoardBlock && s.speechPhase == SpeechPhase::kHeader &&
         s.headerMode == 'L';
}

}  // namespace

// Every line is a talk line of its own, and the filter ends one at each sentence: an
// utterance is never longer than a sentence or a line, so a key never waits for one.
std::string talkLines(std::string_view line, bool& quoted, voicefil::CleanupState& cleanup) {
  std::string talk;
  for (const std::string& text : voicefil::cleanedLines(line, cleanup)) {
    std::string spoken = pc::lowerAscii(pc::trimBlanks(voicefil::filterLine(text, quoted)));
    while (spoken.ends_with(kLineEnd)) spoken.resize(spoken.size() - kLineEnd.size());
    if (!spoken.empty()) talk += spoken + std::string(kLineEnd);
  }
  return talk;
}

void TalkFileSpeech::create() {
  pc::files::writeAll(workPath(pc::product::kTalkFileName), {});
  open_ = std::string();
}

void TalkFileSpeech::write(const std::string& text) {
  if (!open_) create();
  *open_ += text;
}

void TalkFileSpeech::close() {
  if (!open_) return;
  pc::files::writeAll(workPath(pc::product::kTalkFileName), *open_);
  open_.reset();
}

void TalkFileSpeech::beginScreen(Reader&) {
  create();
}

void TalkFileSpeech::messageLine(Reader& reader, const std::string& line) {
  ReaderState& s = reader.state;
  if (line.empty()) {
    write(std::string(kLineEnd));
    s.quoteFlag = 0;
    return;
  }
  if (endsHeader(s)) {
    s.speechPhase = SpeechPhase::kBody;
    s.quoteFlag = 0;
    s.encodedLines = -1;
    return;
  }
  if (silentHeaderLine(s)) return;
  if (startsMessage(s)) {
    s.insideBoardBlock = false;
    s.encodedLines = -1;
  }
  if (neverSpoken(line) || reader.silent) return;
  bool quoted = s.quoteFlag != 0;
  voicefil::CleanupState cleanup{.encodedLines = s.encodedLines};
  std::string talk = talkLines(line, quoted, cleanup);
  s.quoteFlag = quoted ? 1 : 0;
  s.encodedLines = cleanup.encodedLines;
  if (!talk.empty()) write(talk);
}

void TalkFileSpeech::fixedLine(Reader&, const std::string& text) {
  write(text + std::string(kLineEnd));
}

// What the screen said before the page (a result, a question) is heard first.
void TalkFileSpeech::speakPage(Reader& reader) {
  lastPage_ = open_.value_or(std::string());
  std::vector<std::string> said = reader.machine.takeSaid();
  if (!said.empty() && open_) {
    std::string first;
    for (const std::string& line : said) first += spokenScreenText(line) + std::string(kLineEnd);
    open_->insert(0, first);
  }
  close();
  speakTalkFile(reader);
  create();
}

// What the next page wrote so far waits in the open talk file meanwhile.
void TalkFileSpeech::repeatPage(Reader& reader) {
  if (reader.silent || lastPage_.empty()) return;
  std::string pending = open_.value_or(std::string());
  open_ = lastPage_;
  close();
  speakTalkFile(reader);
  create();
  *open_ = pending;
}

void TalkFileSpeech::closeTalkFile(Reader&) {
  close();
}

void TalkFileSpeech::reopenTalkFile(Reader&) {
  create();
}

void TalkFileSpeech::writeTalkFile(Reader&, const std::vector<std::string>& lines) {
  close();
  create();
  for (const std::string& line : lines) write(line + std::string(kLineEnd));
  close();
}

void TalkFileSpeech::speakTalkFile(Reader& reader) {
  if (reader.silent) return;
  std::string report = reader.machine.runCapturing({pc::product::kSpeakingTool});
  if (report.empty() || troubleTold_) return;
  troubleTold_ = true;
  tellSpeechTrouble(reader.machine, report);
}

void connectSpeech(Reader& reader) {
  auto speech = std::make_unique<TalkFileSpeech>();
  TalkFileSpeech* path = speech.get();
  reader.speech = std::move(speech);
  if (!reader.silent)
    reader.machine.installSpeaker([&reader, path](const std::vector<std::string>& lines) {
      std::vector<std::string> spoken;
      for (const std::string& line : lines) spoken.push_back(spokenScreenText(line));
      path->writeTalkFile(reader, spoken);
      path->speakTalkFile(reader);
    });
  reader.screens.helpScreen = helpScreen;
  reader.screens.voiceSettings = [](Reader& r) { voiceSettings(r.machine); };
}

WelcomeSpeech spokenWelcome(Reader& reader) {
  return {
      .writeTalkFile =
          [&reader](const std::string& firstName) {
            reader.speech->writeTalkFile(
                reader, {"welcome! to Or-landa software's zora-vel, " + pc::lowerAscii(firstName),
                         "you are about to enter the next generation in electronic mail "
                         "processing",
                         ",now, sit back, relax and experience the future!"});
          },
      .speak = [&reader] { reader.speech->speakTalkFile(reader); },
  };
}

}  // namespace reader
