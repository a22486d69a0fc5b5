// Which head.lst records the message index lists: every record when no filter is set,
// otherwise those whose addressed-to name, from name and conference all satisfy the
// filters that are set. Names are compared whole after upper-casing, never in part; a
// name matches the record's field or the whole name of the message's HEADERS.DAT section.
#pragma once

#include <string>
#include <string_view>

#include "qwk/headers_dat.h"

namespace reader {

struct IndexFilter {
  std::string toName;            // in capitals; empty: any addressee
  std::string fromName;          // in capitals; empty: any writer
  std::string alias;             // in capitals; with ownMail also taken as the addressee
  bool ownMail = false;          // the TO name is the user's own
  std::string conferenceChoice;  // as typed; empty: any conference
  const qwk::HeadersDat* headers = nullptr;  // the packet's, if it has one

  // A record of head.lst (108 bytes).
  bool matches(std::string_view record) const;
};

}  // namespace reader
