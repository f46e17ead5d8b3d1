// An object laid along a way (an overhead wire); so far the registry of way-object types:
// by name, the default overhead line, and overhead lines by way type and month.
#pragma once

#include "jortypes.h"

class way_obj_desc_t;

class wayobj_t {
public:
    // The fastest overhead line for tracks; null when the pak set has none.
    static const way_obj_desc_t* default_oberleitung;

    // Keeps the type by name; a same-named earlier one is replaced. True.
    static bool register_desc(way_obj_desc_t* desc);
    // Chooses the default overhead line; warns when there is no way object at all. True.
    static bool successfully_loaded();
    // The type of that name, or null.
    static const way_obj_desc_t* find_desc(const char* name);
    // The first overhead line for that way type in registry order, available in the month
    // (0: any); null when none.
    static const way_obj_desc_t* get_overhead_line(waytype_t wt, uint16 time);

    // Forgets all types without deleting them (tests and pak reloads).
    static void clear_descs();
};
