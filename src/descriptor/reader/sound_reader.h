// Reader of SOUN nodes: a sample file name with the compatible sound number it serves as.
// A singleton registered at start-up; the descriptor is dropped once its sample is loaded.
#pragma once

#include "descriptor/reader/obj_reader.h"

class sound_reader_t : public obj_reader_t {
public:
    static sound_reader_t the_instance;

    obj_desc_t* read_node(obj_node_data_t& data) override;
    // Loads the sample, enters it into the compatible table and deletes the descriptor.
    void register_obj(obj_desc_t*& desc) override;
    obj_type get_type() const override { return obj_sound; }
    const char* get_type_name() const override { return "sound"; }
};
