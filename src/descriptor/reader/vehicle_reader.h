// Reader of VHCL nodes (vehicle descriptors): decodes every node version, converts old
// units, dates, way type codes and sound numbers, and registers the vehicle by name.
// A singleton registered at start-up; reading is one pass over the node.
#pragma once

#include "descriptor/reader/obj_reader.h"

class vehicle_reader_t : public obj_reader_t {
public:
    static vehicle_reader_t the_instance;

    obj_desc_t* read_node(obj_node_data_t& data) override;
    void register_obj(obj_desc_t*& desc) override;
    bool successfully_loaded() override;
    obj_type get_type() const override { return obj_vehicle; }
    const char* get_type_name() const override { return "vehicle"; }
};
