// The main menu module as other modules reach it: the menu, renaming a packet, the
// conference subscriptions and the carbon copy list.
#pragma once

#include "reader/mainmenu/carbon_copy.h"       // IWYU pragma: export
#include "reader/mainmenu/carbon_copy_file.h"  // IWYU pragma: export
#include "reader/mainmenu/main_menu.h"         // IWYU pragma: export
#include "reader/mainmenu/rename_prompt.h"     // IWYU pragma: export
#include "reader/mainmenu/subscriptions.h"     // IWYU pragma: export
