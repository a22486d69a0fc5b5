// The layout of messages.txt held in four bytes a part: every place a pass may note (far
// apart, side by side, many stretches long) gives the kind the notes say.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "reader/shared/workfiles/work_file_layout.h"

namespace {

using reader::WorkLine;

struct Note {
  std::uint64_t position;
  WorkLine kind;
};

// What the layout must answer: the last note at or before the position; a line that
// begins no part takes the part's kind for the lines after its first.
WorkLine expectedKind(const std::vector<Note>& notes, std::uint64_t position) {
  const Note* found = nullptr;
  for (const Note& n : notes)
    if (n.position <= position) found = &n;
  if (found == nullptr) return WorkLine::kText;
  if (found->position == position) return found->kind;
  switch (found->kind) {
    case WorkLine::kBoard:
      return WorkLine::kBoard;
    case WorkLine::kMessageStart:
    case WorkLine::kHeader:
      return WorkLine::kHeader;
    default:
      return WorkLine::kText;
  }
}

TEST(WorkFileLayout, EveryPlaceGivesTheKindItsNotesSay) {
  std::mt19937_64 random(21);
  std::vector<Note> notes;
  std::uint64_t position = 40;
  for (int i = 0; i < 700; ++i) {
    // Mostly a message's few hundred bytes; now and then the same place, or gigabytes on.
    std::uint64_t step = random() % 10 == 0 ? 0 : random() % 600;
    if (random() % 97 == 0) step = (std::uint64_t{3} << 30) + random() % 1000;
    position += step;
    notes.push_back({position, static_cast<WorkLine>(random() % 7)});
  }
  reader::WorkFileLayout layout;
  layout.clear(notes.size());
  for (const Note& n : notes) layout.add(n.position, n.kind);
  std::vector<std::uint64_t> asked = {0, 39, 40, notes.back().position + 1};
  for (const Note& n : notes) {
    asked.push_back(n.position);
    asked.push_back(n.position + 1);
    if (n.position > 0) asked.push_back(n.position - 1);
  }
  for (std::uint64_t p : asked) ASSERT_EQ(layout.kindAt(p), expectedKind(notes, p)) << "at " << p;

  layout.clear();
  EXPECT_EQ(layout.kindAt(40), WorkLine::kText);
}

}  // namespace
