// The listings module as other modules reach it: its screens connected to the main menu
// and the message screen.
#pragma once

#include "reader/listings/listing_links.h"  // IWYU pragma: export
