// Where the message screen hands what it shows to be spoken: every line it handles, the
// fixed texts written as they stand, and the end of each page, where the talk file is
// spoken. This base does nothing at all; the talk file path below derives from it and
// the reader installs it (silent or not) once a packet is open.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "reader/zoravel/welcome.h"

namespace reader {

struct Reader;

class SpeechPath {
 public:
  virtual ~SpeechPath() = default;

  // The message screen starts: a new, empty talk file.
  virtual void beginScreen(Reader&) {}
  // A line of messages.txt as the message screen handles it (board, header or body line).
  virtual void messageLine(Reader&, const std::string&) {}
  // A text written to the talk file as it stands, on a line of its own.
  virtual void fixedLine(Reader&, const std::string&) {}
  // The pause at a page end: speak what the page wrote, then start an empty talk file.
  virtual void speakPage(Reader&) {}
  // Around the voice settings screen, which uses the talk file itself.
  virtual void closeTalkFile(Reader&) {}
  virtual void reopenTalkFile(Reader&) {}
  // A fixed text of its own: the talk file written afresh with these lines and closed.
  virtual void writeTalkFile(Reader&, const std::vector<std::string>&) {}
  // Runs the speaking tool on the closed talk file and waits for it.
  virtual void speakTalkFile(Reader&) {}
};

inline constexpr const char* kTalkFile = "TALK.TXT";
inline constexpr const char* kSpeakingTool = "lektaro";

// The speech path of a reader: what is to be said goes into the talk file of the work
// directory, and the speaking tool reads it aloud at every pause. In silent mode the
// fixed texts and the marks of empty lines are still written, but the filter is never
// called (so no message text reaches the file) and the tool never started.
class TalkFileSpeech : public SpeechPath {
 public:
  void beginScreen(Reader& reader) override;
  void messageLine(Reader& reader, const std::string& line) override;
  void fixedLine(Reader& reader, const std::string& text) override;
  void speakPage(Reader& reader) override;
  void closeTalkFile(Reader& reader) override;
  void reopenTalkFile(Reader& reader) override;
  void writeTalkFile(Reader& reader, const std::vector<std::string>& lines) override;
  void speakTalkFile(Reader& reader) override;

 private:
  void create();
  void write(const std::string& text);
  void close();

  std::optional<std::string> open_;  // what the open talk file holds; none when closed
};

// Installs the talk file path and connects the help and voice settings screens.
void connectSpeech(Reader& reader);

// The welcome's three spoken lines, through the reader's speech path.
WelcomeSpeech spokenWelcome(Reader& reader);

}  // namespace reader
