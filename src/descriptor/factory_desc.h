// A kind of factory: its building (child 0), smoke (child 1), inputs, outputs and optional
// field group, and its production, growth, power and sound values. Read-only once registered;
// child lookups are bounds- and kind-checked.
#pragma once

#include "descriptor/building_desc.h"
#include "descriptor/factory_product_desc.h"
#include "descriptor/factory_supplier_desc.h"
#include "descriptor/field_group_desc.h"
#include "descriptor/obj_desc.h"
#include "descriptor/reader/obj_node_info.h"
#include "descriptor/smoke_desc.h"

// Inputs, outputs and the field group follow building and smoke in one run of children whose
// positions are computed from the two counts. With 2 inputs and 3 outputs, the inputs are children
// 2 and 3, the outputs 4 to 6 and the field group 7. A count that disagrees with the real children
// therefore shifts the lookups that come after it.
class factory_desc_t : public obj_desc_t {
    friend class factory_reader_t;

public:
    // The checksum narrows this to 8 bits, so values must stay below 256 to remain distinct there.
    enum site_t : uint16 { Land = 0, Water = 1, City = 2, river = 3, shore = 4, forest = 5 };

    factory_desc_t() { node_type = obj_factory; }

    // The building's name, "" without a building.
    const char* get_name() const;
    // Null without a building, unlike get_name, which gives an empty string.
    const char* get_copyright() const;
    const building_desc_t* get_building() const { return find_child<building_desc_t>(0, obj_building); }
    const smoke_desc_t* get_smoke() const { return find_child<smoke_desc_t>(1, obj_fsmoke); }
    const factory_supplier_desc_t* get_supplier(uint16 i) const {
        // Past the count, child 2 + i would fall among the outputs or on the field group, hence
        // the bound.
        return i < supplier_count ? find_child<factory_supplier_desc_t>(2 + i, obj_fsupplier) : nullptr;
    }
    const factory_product_desc_t* get_product(uint16 i) const {
        return i < product_count ? find_child<factory_product_desc_t>(2 + supplier_count + i, obj_fproduct)
                                 : nullptr;
    }
    const field_group_desc_t* get_field_group() const {
        return fields ? find_child<field_group_desc_t>(2 + supplier_count + product_count, obj_ffield)
                      : nullptr;
    }
    // A factory with neither inputs nor outputs satisfies both this and is_producer_only.
    bool is_consumer_only() const { return product_count == 0; }
    bool is_producer_only() const { return supplier_count == 0; }

    site_t get_placement() const { return placement; }
    uint16 get_productivity() const { return productivity; }
    // Productivity is part of the checksum, so a new value changes what calc_checksum feeds
    // afterwards.
    void set_productivity(uint16 p) { productivity = p; }
    uint16 get_range() const { return range; }
    uint16 get_distribution_weight() const { return distribution_weight; }
    uint8 get_color() const { return color; }
    uint16 get_supplier_count() const { return supplier_count; }
    uint16 get_product_count() const { return product_count; }
    uint8 get_fields() const { return fields; }
    uint16 get_pax_level() const { return pax_level; }
    bool is_electricity_producer() const { return electricity_producer; }
    uint16 get_expand_probability() const { return expand_probability; }
    uint16 get_expand_minimum() const { return expand_minimum; }
    uint16 get_expand_range() const { return expand_range; }
    uint16 get_expand_times() const { return expand_times; }
    uint16 get_electric_boost() const { return electric_boost; }
    uint16 get_pax_boost() const { return pax_boost; }
    uint16 get_mail_boost() const { return mail_boost; }
    uint16 get_electric_demand() const { return electric_demand; }
    uint16 get_pax_demand() const { return pax_demand; }
    uint16 get_mail_demand() const { return mail_demand; }
    sint8 get_sound() const { return sound_id; }
    uint32 get_sound_interval_ms() const { return sound_interval; }
    // Available in month m (0: always), by its building's dates.
    bool is_available(uint16 month) const;

    // Own values, inputs, outputs, fields and last the building; after references resolve.
    void calc_checksum(checksum_t* chk) const;

private:
    site_t placement = Land;
    uint16 productivity = 0;
    uint16 range = 0;
    uint16 distribution_weight = 0;
    uint8 color = 0;
    uint16 supplier_count = 0;
    uint16 product_count = 0;
    // A nonzero value makes get_field_group look for the child; the number itself goes into the
    // checksum.
    uint8 fields = 0;
    uint16 pax_level = 0;
    bool electricity_producer = false;
    uint16 expand_probability = 0;
    uint16 expand_minimum = 0;
    uint16 expand_range = 0;
    uint16 expand_times = 0;
    uint16 electric_boost = 0;
    uint16 pax_boost = 0;
    uint16 mail_boost = 0;
    uint16 electric_demand = 0;
    uint16 pax_demand = 0;
    uint16 mail_demand = 0;
    // Neither the sound number nor its interval goes into the checksum.
    sint8 sound_id = -1;
    // The default is the largest uint32, about 49.7 days in milliseconds.
    uint32 sound_interval = 0xFFFFFFFFu;
};
