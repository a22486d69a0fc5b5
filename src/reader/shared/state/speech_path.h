// Where the message screen hands what it shows to be spoken: every line it handles, the
// fixed texts written as they stand, and the end of each page, where the talk file is
// spoken. This base does nothing at all; the talk file path derives from it and
// the reader installs it (silent or not) once a packet is open. It reads the run's state
// as const: where it is in a message is its own, and the talk file path changes only the
// speech output it was given.
#pragma once

#include <string>
#include <vector>

namespace reader {

struct Reader;

class SpeechPath {
 public:
  virtual ~SpeechPath() = default;

  // The message screen starts: a new, empty talk file.
  virtual void beginScreen(const Reader&) {}
  // A line of messages.txt as the message screen handles it (board, header or body line),
  // of the kind the message screen's `workLine` says.
  virtual void messageLine(const Reader&, const std::string&) {}
  // A text written to the talk file as it stands, on a line of its own.
  virtual void fixedLine(const Reader&, const std::string&) {}
  // The pause at a page end: speak what the page wrote, then start an empty talk file.
  virtual void speakPage(const Reader&) {}
  // At the pause: the page just spoken is spoken once more.
  virtual void repeatPage(const Reader&) {}
  // Around the voice settings screen, which uses the talk file itself.
  virtual void closeTalkFile(const Reader&) {}
  virtual void reopenTalkFile(const Reader&) {}
  // A fixed text of its own: the talk file written afresh with these lines and closed.
  virtual void writeTalkFile(const Reader&, const std::vector<std::string>&) {}
  // Runs the speaking tool on the closed talk file and waits for it.
  virtual void speakTalkFile(const Reader&) {}
};

}  // namespace reader
