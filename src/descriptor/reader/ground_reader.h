// Reader of GRND nodes: the special grounds (no data; name, copyright and image array as
// children). A singleton registered at start-up; each node costs one registry lookup.
#pragma once

#include "descriptor/reader/obj_reader.h"

class ground_reader_t : public obj_reader_t {
public:
    static ground_reader_t the_instance;

    obj_desc_t* read_node(obj_node_data_t& data) override;
    // Hands the ground to the special-ground registry.
    void register_obj(obj_desc_t*& desc) override;
    // Stops the program when a required special ground is missing.
    bool successfully_loaded() override;
    obj_type get_type() const override { return obj_ground; }
    const char* get_type_name() const override { return "ground"; }
};
