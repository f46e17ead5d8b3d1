#include "vehicle/private_car.h"

#include <cstring>

#include "descriptor/citycar_desc.h"
#include "descriptor/desc_table.h"

stringhashtable_tpl<const citycar_desc_t*> private_car_t::table;
weighted_vector_tpl<const citycar_desc_t*> private_car_t::liste_timeline;

bool private_car_t::register_desc(const citycar_desc_t* desc) {
    register_by_name(table, desc, "citycar");
    return true;
}

bool private_car_t::successfully_loaded() {
    if (table.empty()) dbg->message("private_car_t", "No citycars found - feature disabled");
    return true;
}

const citycar_desc_t* private_car_t::find_desc(const char* name) {
    return name ? table.get(name) : nullptr;
}

void private_car_t::build_timeline_list(uint16 month_now) {
    vector_tpl<const citycar_desc_t*> available;
    for (const auto& entry : table) {
        if (entry.value->is_available(month_now)) {
            available.insert_ordered(entry.value, [](const citycar_desc_t* a, const citycar_desc_t* b) {
                if (a->get_intro_year_month() != b->get_intro_year_month())
                    return a->get_intro_year_month() < b->get_intro_year_month();
                if (a->get_topspeed() != b->get_topspeed()) return a->get_topspeed() < b->get_topspeed();
                return strcmp(a->get_name(), b->get_name()) < 0;
            });
        }
    }
    liste_timeline.clear();
    for (const citycar_desc_t* desc : available) liste_timeline.append(desc, desc->get_distribution_weight());
}

void private_car_t::clear_descs() {
    table.clear();
    liste_timeline.clear();
}
