// Reader of FPRO nodes (factory product): decodes the node into its descriptor, which its factory
// reaches as a child. A singleton registered at start-up; reading is one pass over the node.
#pragma once

#include "descriptor/reader/obj_reader.h"

class factory_product_reader_t : public obj_reader_t {
public:
    static factory_product_reader_t the_instance;

    obj_desc_t* read_node(obj_node_data_t& data) override;
    obj_type get_type() const override { return obj_fproduct; }
    const char* get_type_name() const override { return "factory product"; }
};
