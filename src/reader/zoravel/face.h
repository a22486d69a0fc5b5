// The zoravel module as the program's main reaches it: the command line, the mail and demo
// folders, and the run.
#pragma once

#include "reader/zoravel/run/arguments.h"    // IWYU pragma: export
#include "reader/zoravel/run/demo_folder.h"  // IWYU pragma: export
#include "reader/zoravel/run/mail_folder.h"  // IWYU pragma: export
#include "reader/zoravel/run/run.h"          // IWYU pragma: export
