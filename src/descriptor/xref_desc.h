// The placeholder of a cross reference: type and name of an object defined elsewhere, which
// replaces the placeholder once all pak files are read. The name is stored inline.
#pragma once

#include "descriptor/obj_desc.h"
#include "descriptor/reader/obj_node_info.h"

class xref_desc_t : public obj_desc_t {
public:
    obj_type type = obj_type(0);
    // The reference must resolve, else loading stops.
    bool fatal = false;

    const char* get_name() const { return reinterpret_cast<const char*>(this + 1); }
    char* get_name() { return reinterpret_cast<char*>(this + 1); }
};
