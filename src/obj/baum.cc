#include "obj/baum.h"

#include "descriptor/desc_table.h"
#include "descriptor/tree_desc.h"
#include "jordebug.h"
#include "utils/jorrandom.h"

stringhashtable_tpl<const tree_desc_t*> baum_t::desc_table;
vector_tpl<const tree_desc_t*> baum_t::tree_list;
weighted_vector_tpl<uint32> baum_t::tree_list_per_climate[8];
image_id baum_t::tree_id_to_image[256][25];

bool baum_t::register_desc(const tree_desc_t* desc) {
    register_by_name(desc_table, desc, "baum_t");
    return true;
}

bool baum_t::successfully_loaded() {
    if (desc_table.empty()) dbg->message("baum_t", "No trees found - feature disabled");
    if (!list_by_name(desc_table, tree_list, MAX_TREE_KINDS)) {
        dbg->error("baum_t::successfully_loaded()", "Maximum tree count exceeded! (max 255 instead of %i)",
                   int(desc_table.get_count()));
    }
    tree_list.append(nullptr);
    for (auto& list : tree_list_per_climate) list.clear();
    for (auto& row : tree_id_to_image)
        for (image_id& id : row) id = IMG_EMPTY;
    for (uint32 t = 0; t + 1 < tree_list.get_count(); t++) {
        const tree_desc_t* desc = tree_list[t];
        for (int c = 0; c < 8; c++) {
            if (desc->is_allowed_climate(c))
                tree_list_per_climate[c].append(t, desc->get_distribution_weight());
        }
        for (uint8 season = 0; season < 5; season++) {
            for (uint8 age = 0; age < 5; age++)
                tree_id_to_image[t][season * 5 + age] = desc->get_image_id(season, age);
        }
    }
    return true;
}

const tree_desc_t* baum_t::find_tree(const char* name) {
    return name ? desc_table.get(name) : nullptr;
}

uint32 baum_t::get_count(int climate) {
    return climate >= 0 && climate < 8 ? tree_list_per_climate[climate].get_count() : 0;
}

sint32 baum_t::random_tree_for_climate_intern(int climate) {
    if (climate < 0 || climate >= 8 || tree_list_per_climate[climate].empty()) return -1;
    return sint32(pick_any_weighted(tree_list_per_climate[climate]));
}

uint16 baum_t::random_tree_for_climate(int climate) {
    const sint32 t = random_tree_for_climate_intern(climate);
    return t < 0 ? 0xFFFF : uint16(t);
}

image_id baum_t::get_tree_image(uint32 tree_id, uint8 season, uint8 age) {
    if (tree_id >= 256 || season >= 5 || age >= 5) return IMG_EMPTY;
    return tree_id_to_image[tree_id][season * 5 + age];
}

void baum_t::clear_descs() {
    desc_table.clear();
    tree_list.clear();
    for (auto& list : tree_list_per_climate) list.clear();
}
