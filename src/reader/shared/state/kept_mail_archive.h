// The archive of kept mail as the screens read it: one rule for when there is one to read,
// and for an archive that cannot be opened.
#pragma once

#include <optional>
#include <string>

#include "mailstore/mailstore.h"
#include "reader/shared/state/config.h"

namespace reader {

// The archive when the mail is kept, SQLite is there and the archive holds something yet;
// none otherwise. One that cannot be opened (a link or another user's file in its place, a
// damaged file) is none as well, and `refusal`, when given, says why: the packet's own mail
// is then all there is, as without the archive, and the reading goes on.
std::optional<mailstore::Archive> openKeptMail(const Config& config,
                                               std::string* refusal = nullptr);

}  // namespace reader
