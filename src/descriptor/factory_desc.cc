#include "descriptor/factory_desc.h"

const char* factory_desc_t::get_name() const {
    const building_desc_t* building = get_building();
    return building ? building->get_name() : "";
}

const char* factory_desc_t::get_copyright() const {
    const building_desc_t* building = get_building();
    return building ? building->get_copyright() : nullptr;
}

bool factory_desc_t::is_available(uint16 month) const {
    const building_desc_t* building = get_building();
    // Month 0 succeeds even without a building; other months need one.
    return month == 0 || (building && building->is_available(month));
}

void factory_desc_t::calc_checksum(checksum_t* chk) const {
    chk->input(uint8(placement));
    chk->input(productivity);
    chk->input(range);
    chk->input(distribution_weight);
    chk->input(color);
    chk->input(supplier_count);
    chk->input(product_count);
    chk->input(fields);
    chk->input(pax_level);
    chk->input(electricity_producer);
    // The braced list needs one element type, so a value of another width has to be fed
    // separately.
    for (uint16 v : {expand_probability, expand_minimum, expand_range, expand_times, electric_boost,
                     pax_boost, mail_boost, electric_demand, pax_demand, mail_demand}) {
        chk->input(v);
    }
    // A child that cannot be found is skipped without a placeholder, while the counts above are
    // fed regardless.
    for (uint16 i = 0; i < supplier_count; i++) {
        if (const factory_supplier_desc_t* s = get_supplier(i)) s->calc_checksum(chk);
    }
    for (uint16 i = 0; i < product_count; i++) {
        if (const factory_product_desc_t* p = get_product(i)) p->calc_checksum(chk);
    }
    if (const field_group_desc_t* group = get_field_group()) group->calc_checksum(chk);
    if (const building_desc_t* building = get_building()) building->calc_checksum(chk);
}
