// Reader of FFIE nodes (a factory's field group). A version 1 group describes its only field
// class inline; that class takes over the group's children at registration. A singleton
// registered at start-up.
#pragma once

#include "descriptor/reader/obj_reader.h"

class field_class_desc_t;

// A probability per 10000 for one try made into the probability over 256 tries:
// 10000 * (1 - (1 - p / 10000)^256), in 30-bit fixed point.
uint16 rescale_probability(uint16 p);

class factory_field_group_reader_t : public obj_reader_t {
public:
    static factory_field_group_reader_t the_instance;

    obj_desc_t* read_node(obj_node_data_t& data) override;
    void register_obj(obj_desc_t*& desc) override;
    void forget_pending() override { incomplete_field_class_desc = nullptr; }
    obj_type get_type() const override { return obj_ffield; }
    const char* get_type_name() const override { return "factory field"; }

private:
    // The class made inline by a version 1 group, between read_node and register_obj.
    field_class_desc_t* incomplete_field_class_desc = nullptr;
};
