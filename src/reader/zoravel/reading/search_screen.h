// What a reading pass shows while it searches: the status box with the current selection
// (also drawn under the name and conference prompts) and the search animation with the
// number of messages found.
#pragma once

#include "pc/terminal/screen.h"
#include "reader/shared/state/reader.h"

namespace reader {

// Rows 17 to 23; leaves the window at rows 12 to 24 in colour 0 on 7.
void drawStatusBox(const Reader& reader);

// What the status box shows, said where a prompt offers to keep it ("= retain current");
// nothing while every filter is "ALL".
void sayFiltersInForce(const Reader& reader);

// The animation in rows 12 to 17: a spinner inside a ring of eight marks, one of them
// lit in turn, and the found count. On the blue message screen its texts are light.
class SearchAnimation {
 public:
  SearchAnimation(pc::Screen& screen, bool onBlueScreen);
  void step(long long foundCount);  // once per message looked at
  // A step taken without drawing it: the terminal shows only a few dozen frames a second,
  // so a long pass draws only some of its steps. showLastStep() then draws the last one,
  // so the screen ends as if every step had been drawn.
  void stepUnseen(long long foundCount);
  void showLastStep();

 private:
  void draw(int spinner, int lit, long long foundCount);
  void advance();

  pc::Screen& screen_;
  int numberColour_;
  int labelColour_;
  int textColour_;
  int spinner_ = 0;
  int lit_ = 0;
  bool lastUnseen_ = false;
  long long lastFoundCount_ = 0;
};

// The conference of the message being looked at, centred on row 16.
void showSearchedConference(pc::Screen& screen, long long conference, const std::string& name,
                            bool onBlueScreen);

}  // namespace reader
