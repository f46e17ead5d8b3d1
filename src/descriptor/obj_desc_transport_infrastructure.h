// Base of way, way-object, bridge and tunnel descriptors: adds the tool that builds them,
// which the builders set after loading.
#pragma once

#include "descriptor/obj_desc_transport_related.h"

class tool_t;

class obj_desc_transport_infrastructure_t : public obj_desc_transport_related_t {
public:
    tool_t* get_builder() const { return builder; }
    void set_builder(tool_t* tool) { builder = tool; }

protected:
    tool_t* builder = nullptr;
};
