// The reply module as other modules reach it: writing and editing a reply, the vote, the
// reply work file, the text taken out of a reply and the taglines.
#pragma once

#include "reader/replymod/extract_text.h"    // IWYU pragma: export
#include "reader/replymod/message_editor.h"  // IWYU pragma: export
#include "reader/replymod/taglines.h"        // IWYU pragma: export
#include "reader/replymod/vote_casting.h"    // IWYU pragma: export
#include "reader/replymod/work_file.h"       // IWYU pragma: export
