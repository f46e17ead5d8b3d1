// A sign or signal on a way; so far the registry of sign types: by name, the default
// railway signal, and the search by kind, way type and month.
#pragma once

#include "jortypes.h"

class roadsign_desc_t;

class roadsign_t {
public:
    // The last registered plain railway signal; null when there is none.
    static const roadsign_desc_t* default_signal;

    // Keeps the type by name; a same-named earlier one is replaced (logged as doubled)
    // but not freed. True.
    static bool register_desc(roadsign_desc_t* desc);
    // Logs when the pak set has no signs. True.
    static bool successfully_loaded();
    // The type of that name, or null.
    static const roadsign_desc_t* find_desc(const char* name);
    // The first type in registry order whose flags are exactly flag, of that way type and
    // available in the month (0: any); null when none.
    static const roadsign_desc_t* roadsign_search(uint16 flag, waytype_t wt, uint16 time);

    // Forgets all types without deleting them (tests and pak reloads).
    static void clear_descs();
};
