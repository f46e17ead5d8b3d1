// The handle by which stops are referred to everywhere (savegames, network, windows).
// A 16-bit slot index; copying costs nothing, following it is one table lookup.
#pragma once

#include "tpl/quickstone_tpl.h"

class haltestelle_t;
typedef quickstone_tpl<haltestelle_t> halthandle_t;
