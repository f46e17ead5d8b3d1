// The tunnel builder's registry: every tunnel type of the pak set by name, and the choice of
// a tunnel for a way type, speed and month. get_tunnel_desc walks the whole registry.
#pragma once

#include "jortypes.h"
#include "tpl/vector_tpl.h"

class tool_t;
class tunnel_desc_t;

class tunnel_builder_t {
public:
    // Keeps the type by name and gives it a build tool; a same-named earlier one is dropped
    // (logged as doubled, its tool deleted) and freed with the pak set, like a bridge.
    static void register_desc(tunnel_desc_t* desc);
    // The type of that name; null for a null or unknown name.
    static const tunnel_desc_t* get_desc(const char* name);
    // For that way type, available in the month (0: any): the fastest until min_speed is
    // reached, then the cheapest to maintain among those reaching it; null when none.
    static const tunnel_desc_t* get_tunnel_desc(waytype_t wtyp, sint32 min_speed, uint16 time);
    // Appends the build tools of the tunnels of that way type available this month, slowest
    // first, then earliest, then by name, unless the scenario forbids the tunnel tool; the
    // last argument is unused.
    static void fill_menu(vector_tpl<tool_t*>& tools, waytype_t wtyp, sint16);
    // In registry order, the tunnels of that way type available this month. One shared list,
    // refilled by each call.
    static const vector_tpl<const tunnel_desc_t*>& get_available_tunnels(waytype_t wtyp);

    // Forgets all types without deleting them, deleting their build tools (tests and pak
    // reloads).
    static void clear_descs();
};
