// Reader of BRDG nodes: every bridge version into a bridge_desc_t, handed to the bridge
// builder's registry. A singleton registered at start-up.
#pragma once

#include "descriptor/reader/obj_reader.h"

class bridge_reader_t : public obj_reader_t {
public:
    static bridge_reader_t the_instance;

    obj_desc_t* read_node(obj_node_data_t& data) override;
    void register_obj(obj_desc_t*& desc) override;
    obj_type get_type() const override { return obj_bridge; }
    const char* get_type_name() const override { return "bridge"; }
};
