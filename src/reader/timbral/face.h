// The timbral module as other modules reach it: the message index browser and its page
// table, and the voice settings.
#pragma once

#include "reader/timbral/index/index_browser.h"   // IWYU pragma: export
#include "reader/timbral/index/page_table.h"      // IWYU pragma: export
#include "reader/timbral/voice/voice_settings.h"  // IWYU pragma: export
