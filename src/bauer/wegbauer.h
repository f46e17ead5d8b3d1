// The way builder's descriptor registry: every way type of the pak set by name, the default
// way of each way type, and the choice of a way by type, speed and month.
// Lookups by name are hash-table finds; weg_search walks the whole registry.
#pragma once

#include "descriptor/way_desc.h"
#include "jortypes.h"

class way_builder_t {
public:
    // The default power line, chosen by successfully_loaded; null when there is none.
    static const way_desc_t* leitung_desc;

    // Keeps the descriptor by name; a same-named earlier one is replaced (logged as
    // doubled) but not freed. Always true.
    static bool register_desc(way_desc_t* desc);
    // Chooses the default way of every way type; no road at all is fatal. True.
    static bool successfully_loaded();
    // The descriptor of that name, or null; with a non-zero month only when available then.
    static const way_desc_t* get_desc(const char* name, uint16 time = 0);
    // The usable way of that type and system type (type_all: any) that fits the speed limit
    // best: the fastest not above it, else the slowest; with a month, available ones first.
    static const way_desc_t* weg_search(waytype_t wtyp, sint32 speed_limit, uint16 time,
                                        systemtype_t system_type);
    // Of that way type: the one introduced first / retired last (usable or not), or null.
    static const way_desc_t* get_earliest_way(waytype_t wtyp);
    static const way_desc_t* get_latest_way(waytype_t wtyp);
    // True for month 0, else when any way of that type is available then.
    static bool waytype_available(waytype_t wtyp, uint16 time);
    // Usable: the cursor skin has a real menu icon (image 1); only these can be chosen.
    static bool is_usable(const way_desc_t* desc);

    // Forgets all descriptors and defaults without deleting them (tests and pak reloads).
    static void clear_descs();
};
