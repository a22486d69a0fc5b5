// The voice filter module as other modules reach it: the speech clean-up, the pronunciation
// filter and the language of a conference.
#pragma once

#include "reader/voicefil/conference_language.h"  // IWYU pragma: export
#include "reader/voicefil/speech_cleanup.h"       // IWYU pragma: export
#include "reader/voicefil/voicefil.h"             // IWYU pragma: export
