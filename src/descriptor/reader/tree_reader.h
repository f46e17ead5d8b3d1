// Reader of TREE nodes (tree descriptors): decodes every node version and hands the descriptor
// to its registry. A singleton registered at start-up; reading is one pass over the node.
#pragma once

#include "descriptor/reader/obj_reader.h"

class tree_reader_t : public obj_reader_t {
public:
    static tree_reader_t the_instance;

    obj_desc_t* read_node(obj_node_data_t& data) override;
    void register_obj(obj_desc_t*& desc) override;
    bool successfully_loaded() override;
    obj_type get_type() const override { return obj_tree; }
    const char* get_type_name() const override { return "tree"; }
};
