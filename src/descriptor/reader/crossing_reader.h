// Reader of CRSS nodes (level crossings) into crossing_desc_t, handed to the crossing
// registry when usable. A singleton registered at start-up.
#pragma once

#include "descriptor/reader/obj_reader.h"

class crossing_reader_t : public obj_reader_t {
public:
    static crossing_reader_t the_instance;

    obj_desc_t* read_node(obj_node_data_t& data) override;
    void register_obj(obj_desc_t*& desc) override;
    obj_type get_type() const override { return obj_crossing; }
    const char* get_type_name() const override { return "crossing"; }
};
