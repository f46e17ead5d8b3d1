// The way builder's descriptor registry: every way type of the pak set by name.
// Lookups are hash-table finds; descriptors stay owned by whoever registered them.
#pragma once

#include "jortypes.h"

class way_desc_t;

class way_builder_t {
public:
    // Keeps the descriptor by name; a same-named earlier one is replaced (logged as doubled).
    static void register_desc(const way_desc_t* desc);
    // The descriptor of that name, or null; with a non-zero month only when available then.
    static const way_desc_t* get_desc(const char* name, uint16 time = 0);
    // Forgets all descriptors (tests and pak reloads).
    static void clear_descs();
};
