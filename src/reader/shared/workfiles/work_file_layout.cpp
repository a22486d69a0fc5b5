#include "reader/shared/workfiles/work_file_layout.h"

#include <algorithm>

namespace reader {

namespace {

static_assert(static_cast<int>(WorkLine::kUtf8Text) < 8, "a kind fits its three bits");

// The kind of the lines that follow a part's first line until the next part.
WorkLine linesAfter(WorkLine first) {
  switch (first) {
    case WorkLine::kBoard:
      return WorkLine::kBoard;
    case WorkLine::kMessageStart:
    case WorkLine::kHeader:
      return WorkLine::kHeader;
    case WorkLine::kUtf8Text:
      return WorkLine::kUtf8Text;
    default:
      return WorkLine::kText;
  }
}

}  // namespace

void WorkFileLayout::clear(std::size_t parts) {
  parts_.clear();
  stretches_.clear();
  parts_.reserve(parts);
  stretches_.reserve(parts / kStretch + 1);
  last_ = 0;
}

void WorkFileLayout::add(std::uint64_t position, WorkLine kind) {
  std::uint64_t step = position - last_;
  if (parts_.size() % kStretch == 0 || position < last_ || step > kMaxStep) {
    stretches_.push_back({position, parts_.size()});
    step = 0;
  }
  parts_.push_back(static_cast<std::uint32_t>(step) << kKindBits |
                   static_cast<std::uint32_t>(kind));
  last_ = position;
}

WorkLine WorkFileLayout::kindAt(std::uint64_t position) const {
  auto after = std::upper_bound(stretches_.begin(), stretches_.end(), position,
                                [](std::uint64_t p, const Stretch& s) { return p < s.position; });
  if (after == stretches_.begin()) return WorkLine::kText;
  const Stretch& stretch = *(after - 1);
  std::size_t end = after == stretches_.end() ? parts_.size() : after->first;
  std::size_t at = stretch.first;
  std::uint64_t begins = stretch.position;
  while (at + 1 < end && begins + (parts_[at + 1] >> kKindBits) <= position)
    begins += parts_[++at] >> kKindBits;
  auto kind = static_cast<WorkLine>(parts_[at] & ((1u << kKindBits) - 1));
  return begins == position ? kind : linesAfter(kind);
}

}  // namespace reader
