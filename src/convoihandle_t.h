// The handle by which convoys are referred to everywhere (savegames, network, windows).
// A 16-bit slot index; copying costs nothing, following it is one table lookup.
#pragma once

#include "tpl/quickstone_tpl.h"

class convoi_t;
typedef quickstone_tpl<convoi_t> convoihandle_t;
