// Reader of GOBJ nodes (ground-object descriptors): decodes every node version and hands the descriptor
// to its registry. A singleton registered at start-up; reading is one pass over the node.
#pragma once

#include "descriptor/reader/obj_reader.h"

class groundobj_reader_t : public obj_reader_t {
public:
    static groundobj_reader_t the_instance;

    obj_desc_t* read_node(obj_node_data_t& data) override;
    void register_obj(obj_desc_t*& desc) override;
    bool successfully_loaded() override;
    obj_type get_type() const override { return obj_groundobj; }
    const char* get_type_name() const override { return "groundobj"; }
};
