// The fields a factory grows: how likely a new one is, how many there may be, and the field
// classes (children) with the weighted list they are drawn from. Read-only once registered.
#pragma once

#include "descriptor/field_class_desc.h"
#include "descriptor/obj_desc.h"
#include "descriptor/reader/obj_node_info.h"
#include "network/checksum.h"
#include "tpl/weighted_vector_tpl.h"

class field_group_desc_t : public obj_desc_t {
    friend class factory_field_group_reader_t;

public:
    // Its kind from the start: unload frees the weighted list by it, even of a dropped node.
    field_group_desc_t() { node_type = obj_ffield; }

    // Class i, or null.
    const field_class_desc_t* get_field_class(uint16 i) const {
        return i < field_classes ? find_child<field_class_desc_t>(i, obj_ffldclass) : nullptr;
    }
    uint16 get_probability() const { return probability; }
    uint16 get_max_fields() const { return max_fields; }
    uint16 get_min_fields() const { return min_fields; }
    uint16 get_start_fields() const { return start_fields; }
    uint16 get_field_class_count() const { return field_classes; }
    const weighted_vector_tpl<uint16>& get_field_class_indices() const { return field_class_indices; }

    // Rebuilds the list of class indices, each weighted by its class's spawn weight.
    void init_field_class_indices() {
        if (field_classes == 0) return;
        field_class_indices.clear();
        field_class_indices.resize(field_classes);
        for (uint16 i = 0; i < field_classes; i++) {
            const field_class_desc_t* fc = get_field_class(i);
            field_class_indices.append(i, fc ? fc->get_spawn_weight() : 0);
        }
    }

    void calc_checksum(checksum_t* chk) const {
        chk->input(probability);
        chk->input(max_fields);
        chk->input(min_fields);
        chk->input(field_classes);
        for (uint16 i = 0; i < field_classes; i++) {
            if (const field_class_desc_t* fc = get_field_class(i)) fc->calc_checksum(chk);
        }
    }

private:
    uint16 probability = 0;
    uint16 max_fields = 0;
    uint16 min_fields = 0;
    uint16 start_fields = 0;
    uint16 field_classes = 0;
    weighted_vector_tpl<uint16> field_class_indices;
};
