// Reader of WAY nodes: every way version into a way_desc_t with old encodings converted,
// handed to the way builder's registry. A singleton registered at start-up.
#pragma once

#include "descriptor/reader/obj_reader.h"

class way_reader_t : public obj_reader_t {
public:
    static way_reader_t the_instance;

    obj_desc_t* read_node(obj_node_data_t& data) override;
    void register_obj(obj_desc_t*& desc) override;
    bool successfully_loaded() override;
    obj_type get_type() const override { return obj_way; }
    const char* get_type_name() const override { return "way"; }
};
