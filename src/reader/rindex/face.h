// The reply index module as other modules reach it: the reply index, the conference counts
// and the packet list's order.
#pragma once

#include "reader/rindex/conference_count.h"  // IWYU pragma: export
#include "reader/rindex/packet_sort.h"       // IWYU pragma: export
#include "reader/rindex/reply_index.h"       // IWYU pragma: export
