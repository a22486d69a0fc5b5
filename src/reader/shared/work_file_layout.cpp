#include "reader/shared/work_file_layout.h"

#include <algorithm>

namespace reader {

namespace {

static_assert(static_cast<int>(WorkLine::kText) < 8, "a kind fits its three bits");

// The kind of the lines that follow a part's first line until the next part.
WorkLine linesAfter(WorkLine first) {
  switch (first) {
    case WorkLine::kBoard:
      return WorkLine::kBoard;
    case WorkLine::kMessageStart:
    case WorkLine::kHeader:
      return WorkLine::kHeader;
    default:
      return WorkLine::kText;
  }
}

}  // namespace

void WorkFileLayout::add(std::uint64_t position, WorkLine kind) {
  marks_.push_back(position << kKindBits | static_cast<std::uint64_t>(kind));
}

WorkLine WorkFileLayout::kindAt(std::uint64_t position) const {
  auto after =
      std::upper_bound(marks_.begin(), marks_.end(), position,
                       [](std::uint64_t p, std::uint64_t m) { return p < m >> kKindBits; });
  if (after == marks_.begin()) return WorkLine::kText;
  std::uint64_t mark = *(after - 1);
  auto kind = static_cast<WorkLine>(mark & ((1u << kKindBits) - 1));
  return mark >> kKindBits == position ? kind : linesAfter(kind);
}

}  // namespace reader
