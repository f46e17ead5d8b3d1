// The handle by which lines are referred to everywhere (savegames, network, windows).
// A 16-bit slot index; copying costs nothing, following it is one table lookup.
#pragma once

#include "tpl/quickstone_tpl.h"

class jorline_t;
typedef quickstone_tpl<jorline_t> linehandle_t;
