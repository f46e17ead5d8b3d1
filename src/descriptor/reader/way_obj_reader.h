// Reader of WYOB nodes (overhead lines and other way objects) into way_obj_desc_t, handed to
// the way-object registry. A singleton registered at start-up.
#pragma once

#include "descriptor/reader/obj_reader.h"

class way_obj_reader_t : public obj_reader_t {
public:
    static way_obj_reader_t the_instance;

    obj_desc_t* read_node(obj_node_data_t& data) override;
    void register_obj(obj_desc_t*& desc) override;
    bool successfully_loaded() override;
    obj_type get_type() const override { return obj_way_obj; }
    const char* get_type_name() const override { return "way-object"; }
};
