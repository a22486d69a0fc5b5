// The message editor's field screen: a double-line box under the title banner with the
// header fields of the message (TO, FROM, SUBJECT, CONFERENCE, PRIVATE, TAGLINE), moved
// through with the arrow keys and Enter, and the keys that accept, abandon, edit the text,
// ask for carbon copies and change the tagline.
#pragma once

#include <optional>
#include <string>

#include "pc/machine.h"

namespace reader {

struct MessageDraft {
  std::string to;
  std::string from;
  std::string subject;
  std::string conference;
  bool isPrivate = false;
  std::string tagline;
  std::string reference;  // the answered message's number field; not shown
  // What the board gave beyond the answered message's fields (not shown): its writer's
  // whole name and its whole subject, kept while TO and SUBJECT hold their first
  // characters, and its Message-ID.
  std::string wholeTo;
  std::string wholeSubject;
  std::string inReplyTo;
  // The answered message's own tagline, which F2 can take over.
  std::optional<std::string> answeredTagline;
  // The message keeps its text as typed, in UTF-8 (an answer to a UTF-8 message, or any
  // message to a board that takes UTF-8): the work file and wholeTo and wholeSubject are
  // UTF-8 then, while the fields shown hold their CP437 look-alikes.
  bool utf8 = false;
};

enum class Field { kTo, kFrom, kSubject, kConference, kPrivate, kTagline };

// What the field screen keeps from one pass to the next.
struct FieldScreenState {
  Field current = Field::kTo;
  bool textEdited = false;  // the outside editor has run: the F1 and F3 hints show
  bool carbonCopy = false;  // F3 asked for carbon copies
};

enum class PassEnd {
  kAccepted,   // F10 or F3 with every field filled
  kEditText,   // F1: the outside editor now
  kAbandoned,  // F9: nothing is stored
};

// One pass: draws the banner and the box and reads keys until the pass ends. The
// conference chooser lists `conferenceList`.
PassEnd fieldScreenPass(pc::Machine& machine, MessageDraft& draft, FieldScreenState& state,
                        const std::string& conferenceList);

// The first of TO, FROM, CONFERENCE and SUBJECT that is empty (blanks count as filled).
std::optional<Field> firstEmptyField(const MessageDraft& draft);

}  // namespace reader
