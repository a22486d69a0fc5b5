// The message index build: head.lst, ndx.lst and conf.cnt from MESSAGES.DAT and conf.lst,
// with its progress screen, after the speech engine is loaded and the welcome shown.
#pragma once

#include <string>

#include "pc/terminal/screen.h"
#include "reader/shared/state/packet.h"
#include "reader/shared/state/reader.h"
#include "reader/zoravel/packet/welcome.h"

namespace reader {

// Walks MESSAGES.DAT in `dir` once: appends an ndx.lst pair each time the conference
// changes, a head.lst record per message unless `keepHeadList` (the packet brought its
// own, whose read marks must survive), and shows the progress: the message count, the
// spinning bar, and the details of each message whose conference keeps step with
// conf.lst. Returns the number of messages. A missing MESSAGES.DAT or conf.lst is
// "File not found".
// With `filtered`, the user's filters are applied: a message they hide gets no head.lst
// record and is not counted, and its block goes into the packet's hidden ones; a watched
// one into its watched ones.
long long writeIndexFiles(pc::Screen& screen, const std::string& dir, bool keepHeadList,
                          const std::optional<qwk::HeadersDat>& headers = std::nullopt,
                          const qwk::VotingDat* voting = nullptr,
                          const mailstore::FilterSet* filters = nullptr,
                          Packet* filtered = nullptr);

// What the filters did, as said once at the first main menu; "" when they did nothing.
std::string filterNoticeText(const Packet& packet);

// The whole step: speech engine off and on again, the welcome, the index files, then
// "Creating Message Count" and conf.cnt. Sets the packet's total message count.
void buildMessageIndex(Reader& reader, Packet& packet, const WelcomeSpeech& speech = {});

}  // namespace reader
