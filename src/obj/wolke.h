// Smoke puffs on the map. So far only the list of smoke kinds that the pak set's smoke skins
// fill exists; the map object itself grows here.
#pragma once

#include "tpl/vector_tpl.h"

class skin_desc_t;

class wolke_t {
public:
    // The smoke kinds in loading order.
    static vector_tpl<const skin_desc_t*> all_clouds;

    // Enters a smoke skin; one of the same name already there is replaced in place.
    static bool register_desc(const skin_desc_t* desc);
};
