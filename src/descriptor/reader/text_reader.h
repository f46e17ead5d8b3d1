// Reader of TEXT nodes: names and copyright lines, stored inline in a text_desc_t.
// A singleton registered at start-up; reading costs one pass over the node's data.
#pragma once

#include "descriptor/reader/obj_reader.h"

class text_reader_t : public obj_reader_t {
public:
    static text_reader_t the_instance;

    obj_desc_t* read_node(obj_node_data_t& data) override;
    obj_type get_type() const override { return obj_text; }
    const char* get_type_name() const override { return "text"; }
};
