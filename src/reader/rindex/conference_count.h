// The conference counting: conf.cnt from head.lst and conf.lst.
#pragma once

#include <string>

#include "pc/terminal/screen.h"

namespace reader {

// Walks `headPath` once and appends to `countPath` (created anew) one record per run of
// a conference, with the conference's name from `conferenceListPath` and the number of
// messages in the run. A record whose conference conf.lst does not list closes no run:
// it is compared with the run's conference again, so its messages are never counted.
// An empty head.lst gives an empty conf.cnt.
void countConferences(pc::Screen& screen, const std::string& headPath,
                      const std::string& conferenceListPath, const std::string& countPath);

}  // namespace reader
