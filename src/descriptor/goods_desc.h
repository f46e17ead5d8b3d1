// One kind of cargo (passengers, mail or a goods type) as the pak set describes it.
// Read-only once the goods registry has numbered it; owned by the goods registry.
#pragma once

#include "descriptor/obj_named_desc.h"
#include "jortypes.h"

class checksum_t;
class text_desc_t;

class goods_desc_t : public obj_named_desc_t {
    friend class goods_reader_t;
    friend class goods_manager_t;

public:
    // The name of the unit the amount is counted in (child 2), null when absent.
    const char* get_mass() const;
    // Value per unit in use (the pak's value scaled by the registry's multiplier).
    uint16 get_value() const { return value; }
    uint16 get_speed_bonus() const { return speed_bonus; }
    // Category from the pak; 0 is special freight, which forms a category by itself.
    uint8 get_catg() const { return catg; }
    // Dense category number given by the registry.
    uint8 get_catg_index() const { return catg_index; }
    // Position in the registry's ordered goods list.
    uint8 get_index() const { return goods_index; }
    uint16 get_weight_per_unit() const { return weight_per_unit; }
    uint8 get_color() const { return color; }
    // Translation key of the category: "special freight" or "CATEGORY_01" to "CATEGORY_31".
    const char* get_catg_name() const;

    // Feeds base value, category, speed bonus and weight per unit.
    void calc_checksum(checksum_t* chk) const;

private:
    uint16 base_value = 0;
    uint16 value = 0;
    uint8 catg = 0;
    uint8 catg_index = 0;
    uint8 goods_index = 0;
    uint8 color = 255;
    uint16 speed_bonus = 0;
    uint16 weight_per_unit = 100;
};
