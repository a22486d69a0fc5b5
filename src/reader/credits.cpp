#include "reader/credits.h"
