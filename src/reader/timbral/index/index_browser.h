// The message index browser: lists the head.lst records that match the current filters,
// ten to a page under a column header, walked with a highlight bar. Enter picks the
// message the reading pass shows next; Q leaves the index. Everything it keeps from one
// call to the next is in the shared reader state.
#pragma once

#include "reader/shared/state/screen_links.h"

namespace reader {

struct Reader;

inline constexpr const char* kIndexPageFile = "pages.dat";
inline constexpr double kNoMatchesSeconds = 2;

// One call, from the reading pass in index mode. Returns with leave index set (Q), back
// to index choice set (nothing matched) or the index start block of the chosen message,
// with head.lst and pages.dat closed.
void browseMessageIndex(Reader& reader);

// The browser as the reading pass's index screen.
void connectIndexBrowser(ScreenLinks& links);

}  // namespace reader
