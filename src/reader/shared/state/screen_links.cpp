/*
 * Turns a set of screen links into the names of those left empty, and a list that is not empty
 * into an exception.
 */
#include "reader/shared/state/screen_links.h"

#include <stdexcept>

namespace reader {

namespace {

// The size check counts the links by relying on a std::function taking the same room whatever its
// signature; a sixteenth link stops the build here until this number is raised.
constexpr int kLinkCount = 15;
// A link added to ScreenLinks is added to the check below too.
static_assert(sizeof(ScreenLinks) == kLinkCount * sizeof(ScreenLinks::Screen));

// Names are added in the order of the calls, with the comma before each one but the first: with
// two links empty the result is "capture, textSearch".
void noteMissing(std::string& missing, bool connected, const char* name) {
  if (connected) return;
  if (!missing.empty()) missing += ", ";
  missing += name;
}

}  // namespace

std::string unconnectedScreens(const ScreenLinks& l) {
  std::string missing;
  noteMissing(missing, bool(l.indexBrowser), "indexBrowser");
  noteMissing(missing, bool(l.newMessage), "newMessage");
  noteMissing(missing, bool(l.replyToMessage), "replyToMessage");
  noteMissing(missing, bool(l.replyIndex), "replyIndex");
  noteMissing(missing, bool(l.castVote), "castVote");
  noteMissing(missing, bool(l.subscriptions), "subscriptions");
  noteMissing(missing, bool(l.voiceSettings), "voiceSettings");
  noteMissing(missing, bool(l.ansiView), "ansiView");
  noteMissing(missing, bool(l.capture), "capture");
  noteMissing(missing, bool(l.printMessage), "printMessage");
  noteMissing(missing, bool(l.filesCommand), "filesCommand");
  noteMissing(missing, bool(l.answeredMessage), "answeredMessage");
  noteMissing(missing, bool(l.answersList), "answersList");
  noteMissing(missing, bool(l.textSearch), "textSearch");
  noteMissing(missing, bool(l.helpScreen), "helpScreen");
  return missing;
}

void requireConnected(const ScreenLinks& links) {
  std::string missing = unconnectedScreens(links);
  if (!missing.empty()) throw std::logic_error("screens not connected: " + missing);
}

}  // namespace reader
