#include "reader/zoravel/speech/talk_file_speech.h"

#include <algorithm>
#include <string_view>

#include "pc/files/file_error.h"
#include "pc/files/files.h"
#include "pc/product.h"
#include "pc/talk_voice.h"
#include "pc/text/ascii_text.h"
#include "pc/text/cp437.h"
#include "pc/text/numbers.h"
#include "qwk/control.h"
#include "reader/shared/state/reader.h"
#include "reader/shared/workfiles/index_files.h"
#include "reader/shared/workfiles/work_directory.h"
#include "reader/timbral/face.h"
#include "reader/voicefil/face.h"
#include "reader/zoravel/reading/help_screen.h"
#include "reader/zoravel/speech/screen_speech.h"
#include "reader/zoravel/speech/speech_trouble.h"

namespace reader {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

const std::string kFifteenBlocks = pc::repeat(15, 219);

// The message screen says what the line is, from where the pass wrote it.
bool startsMessage(const ReaderState& s) {
  return s.message.workLine == WorkLine::kMessageStart;
}

bool boardLine(const ReaderState& s) {
  return s.message.workLine == WorkLine::kBoard;
}

bool endsHeader(const ReaderState& s) {
  return s.message.workLine == WorkLine::kHeaderEnd;
}

// The board block's first line is shown but never said (the clean-up stage drops the
// other such lines).
bool neverSpoken(std::string_view line) {
  return line.substr(0, 15) == kFifteenBlocks;
}

// With silent headers only the line that starts a message is said of its header; the
// board block is said in either mode.
bool silentHeaderLine(const ReaderState& s, bool inHeader) {
  return !startsMessage(s) && !boardLine(s) && inHeader &&
         s.message.headerMode == HeaderMode::kSilent;
}

constexpr std::string_view kConferenceLabel = "Conference:";

// The header line that names the message's conference.
bool namesConference(const ReaderState& s, const std::string& line) {
  return s.message.workLine == WorkLine::kHeader &&
         pc::trimLeft(line).starts_with(kConferenceLabel);
}

// The header shows the names cut short, so they are read whole from the control file.
std::map<long long, std::string> readConferenceVoices() {
  std::map<long long, std::string> voices;
  try {
    for (const qwk::Conference& c :
         qwk::readConferences(pc::files::resolve(workPath(kControlFile))).conferences) {
      std::string voice = voicefil::languageVoiceFor(c.name);
      if (!voice.empty()) voices.emplace(c.number, voice);
    }
  } catch (const pc::FileError&) {
    // Opening the packet read the file; a file gone since leaves every voice the user's.
  }
  return voices;
}

// Only the talk file's own voice lines may start an instruction to the speaking tool.
std::string withoutInstructions(std::string text) {
  std::replace(text.begin(), text.end(), pc::talk_voice::kInstruction, ' ');
  return text;
}

}  // namespace

// Every line is a talk line of its own, and the filter ends one at each sentence: an
// utterance is never longer than a sentence or a line, so a key never waits for one.
std::string talkLines(std::string_view line, bool& quoted, voicefil::CleanupState& cleanup,
                      bool englishWords) {
  std::string talk;
  for (const std::string& text : voicefil::cleanedLines(line, cleanup)) {
    std::string spoken =
        pc::lowerAscii(pc::trimBlanks(voicefil::filterLine(text, quoted, englishWords)));
    while (spoken.ends_with(kLineEnd)) spoken.resize(spoken.size() - kLineEnd.size());
    if (!spoken.empty()) talk += spoken + std::string(kLineEnd);
  }
  return talk;
}

void TalkFileSpeech::create() {
  pc::files::writeAll(workPath(pc::product::kTalkFileName), {});
  open_ = std::string();
  voice_.clear();
}

void TalkFileSpeech::write(const std::string& text) {
  if (!open_) create();
  *open_ += withoutInstructions(text);
}

// A voice line goes in where the voice changes; every talk file starts in the user's.
void TalkFileSpeech::useVoice(const std::string& language) {
  if (!open_) create();
  if (language == voice_) return;
  *open_ += pc::talk_voice::voiceLine(language) + std::string(kLineEnd);
  voice_ = language;
}

// The conference is named a few header lines down; its voice speaks the message's text.
void TalkFileSpeech::noteConference(const Reader& reader, const std::string& line) {
  messageVoice_ = reader.config.languageVoices ? conferenceVoice(line) : std::string();
}

void TalkFileSpeech::close() {
  if (!open_) return;
  pc::files::writeAll(workPath(pc::product::kTalkFileName), *open_);
  open_.reset();
}

void TalkFileSpeech::beginScreen(const Reader&) {
  create();
}

void TalkFileSpeech::messageLine(const Reader& reader, const std::string& line) {
  const ReaderState& s = reader.state;
  if (line.empty()) {
    write(std::string(kLineEnd));
    cursor_.quoted = false;
    return;
  }
  if (endsHeader(s)) {
    cursor_ = Cursor{.inHeader = false};
    return;
  }
  if (namesConference(s, line)) noteConference(reader, line);
  if (silentHeaderLine(s, cursor_.inHeader)) return;
  if (startsMessage(s)) {
    cursor_ = Cursor{.inHeader = true, .quoted = cursor_.quoted};
    messageVoice_.clear();
  }
  if (neverSpoken(line) || reader.silent) return;
  // The header is the reader's own words (labels, numbers, dates): the user's voice says it.
  bool ownWords = boardLine(s) || cursor_.inHeader;
  std::string voice = ownWords ? std::string() : messageVoice_;
  voicefil::CleanupState cleanup{.encodedLines = cursor_.encodedLines,
                                 .pictureLines = cursor_.pictureLines};
  std::string talk = talkLines(line, cursor_.quoted, cleanup, voice.empty());
  cursor_.encodedLines = cleanup.encodedLines;
  cursor_.pictureLines = cleanup.pictureLines;
  if (talk.empty()) return;
  useVoice(voice);
  write(talk);
}

std::string TalkFileSpeech::conferenceVoice(const std::string& line) {
  if (!conferenceVoices_) conferenceVoices_ = readConferenceVoices();
  std::string trimmed = pc::trimLeft(line);
  long long number = pc::numericValue(std::string_view(trimmed).substr(kConferenceLabel.size()));
  auto found = conferenceVoices_->find(number);
  return found == conferenceVoices_->end() ? std::string() : found->second;
}

void TalkFileSpeech::fixedLine(const Reader&, const std::string& text) {
  useVoice({});
  write(text + std::string(kLineEnd));
}

// What the screen said before the page (a result, a question) is heard first.
void TalkFileSpeech::speakPage(const Reader& reader) {
  lastPage_ = open_.value_or(std::string());
  std::vector<std::string> said = reader.machine.takeSaid();
  if (!said.empty() && open_) {
    std::string first;
    for (const std::string& line : said) first += spokenScreenText(line) + std::string(kLineEnd);
    open_->insert(0, withoutInstructions(first));
  }
  close();
  speakTalkFile(reader);
  create();
}

// What the next page wrote so far waits in the open talk file meanwhile.
void TalkFileSpeech::repeatPage(const Reader& reader) {
  if (reader.silent || lastPage_.empty()) return;
  std::string pending = open_.value_or(std::string());
  std::string pendingVoice = voice_;
  open_ = lastPage_;
  close();
  speakTalkFile(reader);
  create();
  *open_ = pending;
  voice_ = pendingVoice;
}

void TalkFileSpeech::closeTalkFile(const Reader&) {
  close();
}

void TalkFileSpeech::reopenTalkFile(const Reader&) {
  create();
}

void TalkFileSpeech::writeTalkFile(const Reader&, const std::vector<std::string>& lines) {
  close();
  create();
  for (const std::string& line : lines) write(line + std::string(kLineEnd));
  close();
}

void TalkFileSpeech::speakTalkFile(const Reader& reader) {
  if (reader.silent) return;
  if (troubleShown_) {
    clearSpeechTrouble(reader.machine.screen(), *troubleShown_);
    troubleShown_.reset();
  }
  std::string report = reader.machine.runCapturing({pc::product::kSpeakingTool});
  if (report.empty() || troubleTold_) return;
  troubleTold_ = true;
  troubleShown_ = tellSpeechTrouble(reader.machine, report);
  if (offerOwnEngine(reader, speech_, report, *troubleShown_))
    reader.machine.runCapturing({pc::product::kSpeakingTool});
}

VoiceUse voiceUse(const Reader& reader) {
  return reader.speechOutput.output == pc::speech_choice::Output::kDispatcher
             ? VoiceUse::kDispatcher
             : VoiceUse::kOwnEngine;
}

void connectSpeech(Reader& reader) {
  auto speech = std::make_unique<TalkFileSpeech>(reader.speechOutput);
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
  reader.screens.voiceSettings = [](Reader& r) {
    r.config.languageVoices = voiceSettings(r.machine, voiceUse(r)).languages == '1';
  };
}

WelcomeSpeech spokenWelcome(const Reader& reader) {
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
