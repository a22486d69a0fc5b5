// The archive work itself, as archive_calls.h describes each call, done in the calling
// process through libzip: the calls of archive.h run these in a job process of their own.
#pragma once

#include "pc/archive/archive.h"

namespace pc::archive::direct {

#include "pc/archive/archive_calls.h"

}  // namespace pc::archive::direct
