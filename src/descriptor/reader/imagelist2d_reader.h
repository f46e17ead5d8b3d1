// Reader of IMG2 nodes: two-dimensional image arrays (lists of image lists).
// A singleton registered at start-up; reading costs one pass over the node's data.
#pragma once

#include "descriptor/reader/obj_reader.h"

class imagelist2d_reader_t : public obj_reader_t {
public:
    static imagelist2d_reader_t the_instance;

    obj_desc_t* read_node(obj_node_data_t& data) override;
    obj_type get_type() const override { return obj_imagelist2d; }
    const char* get_type_name() const override { return "imagelist2d"; }
};
