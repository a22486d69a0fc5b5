#include "reader/replymod/field_screen.h"

#include <vector>

#include "pc/terminal/keys.h"
#include "pc/text/ascii_text.h"
#include "pc/text/case_fold.h"
#include "pc/text/cp437.h"
#include "reader/replymod/taglines.h"
#include "reader/shared/widgets/centre.h"
#include "reader/shared/widgets/conference_chooser.h"
#include "reader/shared/widgets/credits.h"
#include "reader/shared/widgets/field_input.h"
#include "reader/shared/widgets/screen_frame.h"

namespace reader {

using pc::operator""_cp;

namespace {

constexpr int kBoxCol = 5;
constexpr int kBoxWidth = 73;
constexpr int kText = 0, kBackground = 7;
constexpr int kValue = 0, kValueBackground = 11;
constexpr int kCurrent = 11, kCurrentBackground = 0;
constexpr int kKeyName = 4;
constexpr int kNoticeRow = 16;
constexpr int kTaglineChoiceRow = 24;
constexpr double kNoticeSeconds = 2;

struct Place {
  int row, col, width;
};

Place placeOf(Field field) {
  switch (field) {
    case Field::kTo:
      return {14, 17, 25};
    case Field::kFrom:
      return {15, 17, 25};
    case Field::kSubject:
      return {16, 17, 37};
    case Field::kConference:
      return {18, 20, 6};
    case Field::kPrivate:
      return {18, 63, 3};
    case Field::kTagline:
      return {20, 17, kTaglineWidth};
  }
  return {14, 17, 25};
}

constexpr const char* kSpokenKeys =
    "Reply header. Arrows or enter, next field. F10, accept. F9, abort. F2, taglines.";

const char* fieldName(Field field) {
  switch (field) {
    case Field::kTo:
      return "to";
    case Field::kFrom:
      return "from";
    case Field::kSubject:
      return "subject";
    case Field::kConference:
      return "conference";
    case Field::kPrivate:
      return "private";
    case Field::kTagline:
      return "tagline";
  }
  return "";
}

constexpr Field kOrder[] = {Field::kTo,         Field::kFrom,    Field::kSubject,
                            Field::kConference, Field::kPrivate, Field::kTagline};

Field step(Field field, int by) {
  int n = static_cast<int>(std::size(kOrder));
  int i = (static_cast<int>(field) + by + n) % n;
  return kOrder[i];
}

std::string padded(std::string text, int width) {
  if (static_cast<int>(text.size()) < width) text.resize(static_cast<std::size_t>(width), ' ');
  return text;
}

std::string privateText(bool isPrivate) {
  return isPrivate ? "YES" : "NO";
}

// Prints pieces from a column on, never past column 80; a piece without its own
// background stands on the box's grey.
void drawPieces(pc::Screen& screen, int row, int col, const std::vector<Piece>& pieces) {
  for (const Piece& p : pieces) {
    int bg = p.background >= 0 ? p.background : kBackground;
    std::uint8_t attr = pc::Screen::attribute(p.foreground, bg);
    for (char c : p.text) {
      if (col > pc::Screen::kCols) return;
      screen.put(row, col++, static_cast<std::uint8_t>(c), attr);
    }
  }
}

class FieldScreen {
 public:
  FieldScreen(pc::Machine& machine, MessageDraft& draft, FieldScreenState& state,
              const std::string& conferenceList)
      : machine_(machine),
        screen_(machine.screen()),
        draft_(draft),
        state_(state),
        conferenceList_(conferenceList) {}

  PassEnd run() {
    drawTitleBanner(machine_);
    machine_.say(kSpokenKeys);
    drawBox();
    for (;;) {
      std::string key = machine_.waitKey();
      if (pc::isSpecial(key, pc::scan::kUp)) {
        moveTo(step(state_.current, -1));
      } else if (pc::isSpecial(key, pc::scan::kDown) || key == std::string(1, pc::kEnter)) {
        moveTo(step(state_.current, 1));
      } else if (pc::isSpecial(key, pc::scan::kF10)) {
        if (accept()) return PassEnd::kAccepted;
      } else if (pc::isSpecial(key, pc::scan::kF3)) {
        state_.carbonCopy = true;
        if (accept()) return PassEnd::kAccepted;
      } else if (pc::isSpecial(key, pc::scan::kF2)) {
        changeTagline();
      } else if (pc::isSpecial(key, pc::scan::kF9)) {
        state_.carbonCopy = false;
        return PassEnd::kAbandoned;
      } else if (pc::isSpecial(key, pc::scan::kF1)) {
        return PassEnd::kEditText;
      } else {
        input(key);
      }
    }
  }

 private:
  std::string valueOf(Field field) const {
    switch (field) {
      case Field::kTo:
        return draft_.to;
      case Field::kFrom:
        return draft_.from;
      case Field::kSubject:
        return draft_.subject;
      case Field::kConference:
        return draft_.conference;
      case Field::kPrivate:
        return privateText(draft_.isPrivate);
      case Field::kTagline:
        return draft_.tagline;
    }
    return {};
  }

  void drawBox() {
    screen_.setColor(kText, kBackground);
    std::string edge = pc::repeat(kBoxWidth - 2, 0xCD);
    std::string empty = "\xBA" + std::string(kBoxWidth - 2, ' ') + "\xBA";
    auto value = [&](Field f) {
      return Piece{padded(valueOf(f), placeOf(f).width), kValue, kValueBackground};
    };
    auto row = [&](int r, const std::vector<Piece>& pieces) {
      drawPieces(screen_, r, kBoxCol, pieces);
    };
    row(13, {{"\xC9" + edge + "\xBB", kText}});
    row(14, {{"\xBA       TO: ", kText},
             value(Field::kTo),
             {"               * ZORAVEL * ", 1},
             {std::string(8, ' ') + "\xBA", kText}});
    row(15, {{"\xBA     FROM: ", kText},
             value(Field::kFrom),
             {std::string(13, ' '), kText},
             {kMakerBbsPhoneWithAreaCode, 1},
             {std::string(8, ' ') + "\xBA", kText}});
    row(16, {{"\xBA  SUBJECT: ", kText},
             value(Field::kSubject),
             {std::string(23, ' ') + "\xBA", kText}});
    for (int r : {17, 19, 21}) row(r, {{empty, kText}});
    row(18, {{"\xBA  CONFERENCE: ", kText},
             value(Field::kConference),
             {"                            PRIVATE: ", kText},
             {padded(privateText(draft_.isPrivate), 3), 15, 4},
             {std::string(11, ' ') + "\xBA", kText}});
    row(20, {{"\xBA  TAGLINE: ", kText}, value(Field::kTagline), {" \xBA", kText}});
    row(22, {{"\xBA   <", kText},
             {std::string("UP/DN ARROW / <┘"_cp), kKeyName},
             {"> NEXT \xFE <", kText},
             {"F9", kKeyName},
             {"> Abort \xFE <", kText},
             {"F10", kKeyName},
             {"> ACCEPT  <", kText},
             {"F2", kKeyName},
             {"> TAGLINES  \xBA", kText}});
    if (state_.textEdited)
      row(23, {{"\xC8" + pc::repeat(18, 0xCD) + "<", kText},
               {"F1", kKeyName},
               {"> Redit" + pc::repeat(9, 0xCD) + "<", kText},
               {"F3", kKeyName},
               {"> Carbon Copy" + pc::repeat(18, 0xCD) + "\xBC", kText}});
    else
      row(23, {{"\xC8" + edge + "\xBC", kText}});
    showCurrent();
  }

  void showCurrent() {
    Place p = placeOf(state_.current);
    drawPieces(screen_, p.row, p.col,
               {{padded(valueOf(state_.current), p.width), kCurrent, kCurrentBackground}});
    screen_.locate(p.row, p.col);
    machine_.say(std::string(fieldName(state_.current)) + ": " + valueOf(state_.current));
  }

  void moveTo(Field field) {
    state_.current = field;
    taglineFilled_ = false;
    drawBox();
  }

  bool accept() {
    if (std::optional<Field> empty = firstEmptyField(draft_)) {
      screen_.setWindow(kWorkAreaTop, kWorkAreaBottom);
      screen_.setColor(4, kBackground);
      screen_.clear();
      printCentred(screen_, kNoticeRow, "ALL FIELDS MUST HAVE INFORMATION!");
      machine_.say("ALL FIELDS MUST HAVE INFORMATION!");
      machine_.pause(kNoticeSeconds);
      screen_.setColor(kText, kBackground);
      screen_.clear();
      moveTo(*empty);
      return false;
    }
    draft_.conference = pc::trimLeft(draft_.conference);
    return true;
  }

  void input(const std::string& key) {
    Place p = placeOf(state_.current);
    switch (state_.current) {
      case Field::kTo:
      case Field::kFrom:
      case Field::kSubject: {
        if (!isTypedCharacter(key)) return;
        // A name or subject typed past its end keeps its start: the rest is refused.
        TypedField typed =
            typeIntoField(machine_, p.row, p.col, p.width, key, WhenFull::kRefusesMore);
        text(state_.current) = pc::upperCp437(typed.text);
        // The Enter that ends the text also goes on to the next field, as in any form:
        // otherwise "name, Enter, Enter, words" puts the words into the wrong field.
        if (typed.endedByEnter) state_.current = step(state_.current, 1);
        break;
      }
      case Field::kConference:
        if (key.size() != 1) return;
        draft_.conference.clear();
        draft_.conference = chooseConference(machine_, conferenceList_, ChooserBanner::kDrawn);
        state_.current = Field::kTo;
        drawTitleBanner(machine_);
        break;
      case Field::kPrivate:
        if (key.size() != 1) return;
        draft_.isPrivate = !draft_.isPrivate;
        break;
      case Field::kTagline:
        if (!isTypedCharacter(key)) return;
        // The keys after a tagline that filled its field are the same typing, not a new one.
        if (taglineFilled_) return machine_.refusalBeep();
        typeTagline(key);
        break;
    }
    drawBox();
  }

  std::string& text(Field field) {
    return field == Field::kTo ? draft_.to : field == Field::kFrom ? draft_.from : draft_.subject;
  }

  void typeTagline(const std::string& firstKey) {
    Place p = placeOf(Field::kTagline);
    TypedField typed = typeIntoField(machine_, p.row, p.col, p.width, firstKey);
    std::string text = pc::trimRight(typed.text);
    if (!text.empty()) draft_.tagline = text;
    taglineFilled_ = typed.endedFull && !typed.endedByEnter;
  }

  // F2: a tagline typed in, or the answered message's own taken over.
  void changeTagline() {
    std::vector<Piece> offer = {{"<", kText}, {"T", kKeyName}, {">ype A New Tagline ", kText}};
    if (draft_.answeredTagline)
      offer.insert(offer.end(),
                   {{"\xFE <", kText}, {"S", kKeyName}, {">teal The Message's Tagline ", kText}});
    offer.insert(offer.end(), {{"\xFE <", kText}, {"ESC", kKeyName}, {"> Keep", kText}});
    screen_.setColor(kText, kBackground);
    printCentred(screen_, kTaglineChoiceRow, offer);
    machine_.say(pc::trimBlanks(screen_.rowText(kTaglineChoiceRow)));
    std::string key = machine_.waitKey();
    char choice = pc::upperKey(key);
    clearChoiceRow();
    if (choice == 'T') {
      moveTo(Field::kTagline);
      typeTagline("");
    } else if (choice == 'S' && draft_.answeredTagline) {
      draft_.tagline = *draft_.answeredTagline;
    } else if (choice == 'S') {
      machine_.refusalBeep();
    }
    drawBox();
  }

  void clearChoiceRow() {
    drawPieces(screen_, kTaglineChoiceRow, 1, {{std::string(pc::Screen::kCols, ' '), kText}});
  }

  pc::Machine& machine_;
  pc::Screen& screen_;
  MessageDraft& draft_;
  FieldScreenState& state_;
  const std::string& conferenceList_;
  bool taglineFilled_ = false;
};

}  // namespace

PassEnd fieldScreenPass(pc::Machine& machine, MessageDraft& draft, FieldScreenState& state,
                        const std::string& conferenceList) {
  return FieldScreen(machine, draft, state, conferenceList).run();
}

std::optional<Field> firstEmptyField(const MessageDraft& draft) {
  if (draft.to.empty()) return Field::kTo;
  if (draft.from.empty()) return Field::kFrom;
  if (draft.conference.empty()) return Field::kConference;
  if (draft.subject.empty()) return Field::kSubject;
  return std::nullopt;
}

}  // namespace reader
