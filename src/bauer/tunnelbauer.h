// The tunnel builder's registry: every tunnel type of the pak set by name, and the choice of
// a tunnel for a way type, speed and month. get_tunnel_desc walks the whole registry.
#pragma once

#include "jortypes.h"

class tunnel_desc_t;

class tunnel_builder_t {
public:
    // Keeps the type by name; a same-named earlier one is dropped from the table (logged as
    // doubled) but not freed, since tunnels on the map may still use it.
    static void register_desc(tunnel_desc_t* desc);
    // The type of that name; null for a null or unknown name.
    static const tunnel_desc_t* get_desc(const char* name);
    // For that way type, available in the month (0: any): the fastest until min_speed is
    // reached, then the cheapest to maintain among those reaching it; null when none.
    static const tunnel_desc_t* get_tunnel_desc(waytype_t wtyp, sint32 min_speed, uint16 time);

    // Forgets all types without deleting them (tests and pak reloads).
    static void clear_descs();
};
