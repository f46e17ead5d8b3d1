// A descriptor with a name (child 0, a text) and an optional copyright line (child 1).
// Both getters read the children, so they cost one indirection each.
#pragma once

#include "descriptor/obj_desc.h"

class obj_named_desc_t : public obj_desc_t {
public:
    // The text of child 0; "" when a broken file left the descriptor without a name text.
    const char* get_name() const;
    // The text of child 1, or null when that child is absent.
    const char* get_copyright() const;
};
