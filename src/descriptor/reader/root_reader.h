// Reader of ROOT nodes: the empty top node of every pak file, deleted once its children are read.
// A singleton registered at start-up; reading costs one pass over the node's data.
#pragma once

#include "descriptor/reader/obj_reader.h"

class root_reader_t : public obj_reader_t {
public:
    static root_reader_t the_instance;

    obj_desc_t* read_node(obj_node_data_t& data) override;
    void register_obj(obj_desc_t*& desc) override;
    obj_type get_type() const override { return obj_root; }
    const char* get_type_name() const override { return "root"; }
};
