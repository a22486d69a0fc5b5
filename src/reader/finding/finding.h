// Finding mail beyond the conference and name choices: the message the current one
// answers ("<" at the pause), the answers to it as a tree (">"), and the messages that hold
// a word or phrase ("/" at the main menu and the pause). Each leads to a reading pass of
// the messages picked.
#pragma once

#include "reader/shared/state/reader.h"

namespace reader {

// At the pause: the message the current one answers, when the packet holds it.
Found readAnsweredMessage(const Reader& reader);
// At the pause: the answers to the current message, picked from a list.
Found listAnswers(Reader& reader);
// At the main menu (`fromMessage` false) or the pause: a phrase, then the hits to pick.
Found searchText(Reader& reader, bool fromMessage);

void connectFinding(ScreenLinks& links);

}  // namespace reader
