// Tables of the Unicode Character Database the text helpers need, written by
// scripts/unicode-tables: combining classes, canonical compositions and the letters
// search folds. Each is sorted by its first member, for a binary search.
#pragma once

#include <cstddef>

namespace pc::unicode {

struct CombiningRun {
  char32_t first, last;
  unsigned char combiningClass;
};
struct Composition {
  char32_t first, second, composed;
};
struct Fold {
  char32_t from, to;  // `to` 0: an accent, folded to nothing
};

extern const CombiningRun kCombiningRuns[];
extern const std::size_t kCombiningRunCount;
extern const Composition kCompositions[];
extern const std::size_t kCompositionCount;
extern const Fold kFolds[];
extern const std::size_t kFoldCount;

}  // namespace pc::unicode
