// The bridge builder's registry: every bridge type of the pak set by name, and the choice of
// a bridge for a way type, speed and month. find_bridge walks the whole registry.
#pragma once

#include "jortypes.h"

class bridge_desc_t;

class bridge_builder_t {
public:
    // Keeps the type by name; a same-named earlier one is replaced (logged as doubled)
    // but not freed.
    static void register_desc(bridge_desc_t* desc);
    // The type of that name; null for a null or unknown name.
    static const bridge_desc_t* get_desc(const char* name);
    // For that way type, available in the month (0: any): the fastest until min_speed is
    // reached, then the cheapest to maintain among those reaching it; null when none.
    static const bridge_desc_t* find_bridge(waytype_t wtyp, sint32 min_speed, uint16 time);

    // Forgets all types without deleting them (tests and pak reloads).
    static void clear_descs();
};
