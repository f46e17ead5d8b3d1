// One kind of field a factory grows: production and storage per field, the weight with which
// it is chosen, and its images (child 0, a field skin). Read-only once registered.
#pragma once

#include "descriptor/obj_desc.h"
#include "descriptor/reader/obj_node_info.h"
#include "descriptor/skin_desc.h"
#include "network/checksum.h"

class field_class_desc_t : public obj_desc_t {
    friend class factory_field_class_reader_t;
    friend class factory_field_group_reader_t;

public:
    field_class_desc_t() { node_type = obj_ffldclass; }

    const skin_desc_t* get_images() const { return find_child<skin_desc_t>(0, obj_field); }
    bool has_snow_image() const { return snow_image != 0; }
    uint16 get_field_production() const { return production_per_field; }
    uint16 get_storage_capacity() const { return storage_capacity; }
    uint16 get_spawn_weight() const { return spawn_weight; }

    void calc_checksum(checksum_t* chk) const {
        chk->input(production_per_field);
        chk->input(storage_capacity);
        chk->input(spawn_weight);
    }

private:
    uint8 snow_image = 0;
    uint16 production_per_field = 0;
    uint16 storage_capacity = 0;
    uint16 spawn_weight = 0;
};
