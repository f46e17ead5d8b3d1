/*
 * Looks up the unit text and category name of a goods kind and feeds its checksum from the stored
 * values.
 */
#include "descriptor/goods_desc.h"

#include "descriptor/reader/obj_node_info.h"
#include "descriptor/text_desc.h"
#include "network/checksum.h"

const char* goods_desc_t::get_mass() const {
    const text_desc_t* text = find_child<text_desc_t>(2, obj_text);
    return text ? text->get_text() : nullptr;
}

const char* goods_desc_t::get_catg_name() const {
    static const char* const names[32] = {
        "special freight", "CATEGORY_01", "CATEGORY_02", "CATEGORY_03", "CATEGORY_04", "CATEGORY_05",
        "CATEGORY_06",     "CATEGORY_07", "CATEGORY_08", "CATEGORY_09", "CATEGORY_10", "CATEGORY_11",
        "CATEGORY_12",     "CATEGORY_13", "CATEGORY_14", "CATEGORY_15", "CATEGORY_16", "CATEGORY_17",
        "CATEGORY_18",     "CATEGORY_19", "CATEGORY_20", "CATEGORY_21", "CATEGORY_22", "CATEGORY_23",
        "CATEGORY_24",     "CATEGORY_25", "CATEGORY_26", "CATEGORY_27", "CATEGORY_28", "CATEGORY_29",
        "CATEGORY_30",     "CATEGORY_31",
    };
    // The mask keeps the index within the 32 names: a category of 33 gives 1, CATEGORY_01.
    return names[catg & 31];
}

// Uses base_value and not the scaled value, so the registry's multiplier leaves the checksum
// unchanged.
void goods_desc_t::calc_checksum(checksum_t* chk) const {
    chk->input(base_value);
    chk->input(catg);
    chk->input(speed_bonus);
    chk->input(weight_per_unit);
}
