// Paging through the entries of a listing file in the highlight grid, with the prompt
// under each page, until a key picks an entry or leaves.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "pc/machine.h"

namespace reader {

struct ListLayout {
  int cellWidth;
  int promptColumn;
  std::string_view morePrompt;      // when more entries follow
  std::string_view endPrompt;       // at the end of the list
  bool offersMove;                  // "M" moves the highlighted entry
  bool downPastBottomIsSpace;       // Down from the last row: next page instead of a refusal
  bool endsOnNothingFound;          // a highlighted "File not found" entry ends the list
  std::function<void()> startRun;   // before the first page of each run
  std::function<void()> clearPage;  // before every later page and a new run
  std::function<std::string(const std::string&)> entry;  // a listing line's entry text
};

enum class ListAction { kQuit, kView, kMove, kNothingFound };

struct ListChoice {
  ListAction action;
  std::string cell;  // the highlighted cell's text
};

// Shows the entries of `namesFile` page by page, from the start.
ListChoice browseList(pc::Machine& machine, const std::string& namesFile, const ListLayout& layout);

}  // namespace reader
