// Reader of BUIL nodes (building descriptors): decodes eight historic versions, converts old
// building types, stops and depots, checks the layouts and hands the building to the
// building registry. A singleton registered at start-up.
#pragma once

#include "descriptor/reader/obj_reader.h"

class building_reader_t : public obj_reader_t {
public:
    static building_reader_t the_instance;

    obj_desc_t* read_node(obj_node_data_t& data) override;
    void register_obj(obj_desc_t*& desc) override;
    bool successfully_loaded() override;
    obj_type get_type() const override { return obj_building; }
    const char* get_type_name() const override { return "building"; }
};
