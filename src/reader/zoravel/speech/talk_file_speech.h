// The talk file path of the speech path, which the reader installs once a packet is open.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/speech_choice.h"
#include "reader/shared/state/speech_path.h"
#include "reader/timbral/face.h"
#include "reader/voicefil/face.h"
#include "reader/zoravel/packet/welcome.h"
#include "reader/zoravel/speech/speech_trouble.h"

namespace reader {

// The speech path of a reader: what is to be said goes into the talk file of the work
// directory, and the speaking tool reads it aloud at every pause. In silent mode the
// fixed texts and the marks of empty lines are still written, but the filter is never
// called (so no message text reaches the file) and the tool never started. With the
// language voices on, a message of a conference whose name gives another language than
// English has its text said in that language's voice and without the table's English
// words; its header stays in the user's own voice.
class TalkFileSpeech : public SpeechPath {
 public:
  // `speech` is the run's speech output, which the path turns to the own engine when the
  // user's speech-dispatcher fails and the user says yes.
  explicit TalkFileSpeech(pc::speech_choice::Choice& speech) : speech_(speech) {}

  void beginScreen(const Reader& reader) override;
  void messageLine(const Reader& reader, const std::string& line) override;
  void fixedLine(const Reader& reader, const std::string& text) override;
  void speakPage(const Reader& reader) override;
  void repeatPage(const Reader& reader) override;
  void closeTalkFile(const Reader& reader) override;
  void reopenTalkFile(const Reader& reader) override;
  void writeTalkFile(const Reader& reader, const std::vector<std::string>& lines) override;
  void speakTalkFile(const Reader& reader) override;

 private:
  void create();
  void write(const std::string& text);
  void useVoice(const std::string& language);
  void noteConference(const Reader& reader, const std::string& line);
  std::string conferenceVoice(const std::string& line);
  void close();

  // Where the speech is in the message being shown, from the kinds of its lines.
  struct Cursor {
    bool inHeader = true;   // its header, until the line that ends it
    bool quoted = false;    // the filter's quote flag
    int encodedLines = -1;  // lines of an encoded file passed over; -1 outside one
    int pictureLines = 0;   // lines of a picture in characters passed over
  };

  pc::speech_choice::Choice& speech_;
  Cursor cursor_;
  std::optional<std::string> open_;  // what the open talk file holds; none when closed
  std::string voice_;                // the language voice its last lines are in; "" the user's
  std::string messageVoice_;         // the one of the message being read
  // The language voices the packet's conference names give, by number; read once.
  std::optional<std::map<long long, std::string>> conferenceVoices_;
  std::string lastPage_;                       // what the last page's pause spoke
  bool troubleTold_ = false;                   // speech that cannot start is told once a run
  std::optional<SpeechTrouble> troubleShown_;  // its line, until the next screen speaks
};

// A line of message text as it goes into the talk file: filtered, in small letters, one
// talk line per sentence, each ending in CR LF; empty when nothing of it is said.
// `quoted` is the filter's quote flag of the message, `cleanup` what the clean-up stage
// keeps of it; both belong to the message being read. `englishWords` as the filter takes it.
std::string talkLines(std::string_view line, bool& quoted, voicefil::CleanupState& cleanup,
                      bool englishWords = true);

// Installs the talk file path and connects the help and voice settings screens; not
// silent, the machine's queued lines are spoken through it.
void connectSpeech(Reader& reader);

// How the voice settings the user writes are used: with speech-dispatcher or the own engine.
VoiceUse voiceUse(const Reader& reader);

// The welcome's three spoken lines, through the reader's speech path.
WelcomeSpeech spokenWelcome(const Reader& reader);

}  // namespace reader
