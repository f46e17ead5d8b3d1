#include "vehicle/pedestrian.h"

#include "descriptor/desc_table.h"
#include "descriptor/pedestrian_desc.h"

stringhashtable_tpl<const pedestrian_desc_t*> pedestrian_t::table;
weighted_vector_tpl<const pedestrian_desc_t*> pedestrian_t::list;

bool pedestrian_t::register_desc(const pedestrian_desc_t* desc) {
    register_by_name(table, desc, "pedestrian");
    return true;
}

bool pedestrian_t::successfully_loaded() {
    if (table.empty()) dbg->message("pedestrian_t", "No pedestrians found - feature disabled");
    vector_tpl<const pedestrian_desc_t*> sorted;
    list_by_name(table, sorted);
    list.clear();
    for (const pedestrian_desc_t* desc : sorted) list.append(desc, desc->get_distribution_weight());
    return true;
}

const pedestrian_desc_t* pedestrian_t::find_desc(const char* name) {
    return name ? table.get(name) : nullptr;
}

void pedestrian_t::clear_descs() {
    table.clear();
    list.clear();
}
