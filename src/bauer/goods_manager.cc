/*
 * Collects goods descriptors while they are loaded and later turns them into one numbered list.
 * register_desc keeps ordinary goods sorted by name and holds passengers, mail and the placeholder
 * aside; successfully_loaded then puts these three in front, hands out goods and category indices
 * and fills the index table of ware_t. Lookups that fall back to a list position rely on that
 * order, so they need successfully_loaded first. clear empties the shared static state for another
 * load.
 */
#include "bauer/goods_manager.h"

#include <cstring>
#include <typeinfo>

#include "dataobj/translator.h"
#include "descriptor/goods_desc.h"
#include "jordebug.h"
#include "jorware.h"

stringhashtable_tpl<goods_desc_t*> goods_manager_t::desc_table;
vector_tpl<goods_desc_t*> goods_manager_t::goods;
const goods_desc_t* goods_manager_t::passengers = nullptr;
const goods_desc_t* goods_manager_t::mail = nullptr;
const goods_desc_t* goods_manager_t::none = nullptr;
goods_desc_t* goods_manager_t::load_passengers = nullptr;
goods_desc_t* goods_manager_t::load_mail = nullptr;
goods_desc_t* goods_manager_t::load_none = nullptr;
uint8 goods_manager_t::max_catg_index = 0;

namespace {
// Ties the object name of a special goods to the public pointer that register_desc fills when a
// descriptor of that name arrives.
struct special_goods_t {
    const goods_desc_t** slot;
    const char* name;
};

const special_goods_t special_goods[] = {
    {&goods_manager_t::passengers, "Passagiere"},
    {&goods_manager_t::mail, "Post"},
    {&goods_manager_t::none, "None"},
};

bool by_name(const goods_desc_t* a, const goods_desc_t* b) {
    return strcmp(a->get_name(), b->get_name()) < 0;
}
} // namespace

bool goods_manager_t::register_desc(goods_desc_t* desc) {
    // The value starts unscaled, as with a multiplier of 1000, until set_multiplier runs.
    desc->value = desc->base_value;
    const char* name = desc->get_name();
    for (const special_goods_t& s : special_goods) {
        if (strcmp(name, s.name) == 0) {
            if (*s.slot)
                dbg->message("goods_manager_t::register_desc()", "Notice: obj %s already defined", s.name);
            *s.slot = desc;
        }
    }
    if (goods_desc_t* old = desc_table.remove(name)) {
        dbg->doubled("good", name);
        // Without this a replaced freight would stand in the list twice and take two indices. The
        // load_ pointers are dropped likewise, so none keeps the old descriptor.
        goods.remove(old);
        if (load_passengers == old) load_passengers = nullptr;
        if (load_mail == old) load_mail = nullptr;
        if (load_none == old) load_none = nullptr;
    }
    desc_table.put(desc->get_name(), desc);

    if (desc == passengers) {
        desc->goods_index = INDEX_PAS;
        load_passengers = desc;
    } else if (desc == mail) {
        desc->goods_index = INDEX_MAIL;
        load_mail = desc;
    } else if (desc == none) {
        desc->goods_index = INDEX_NONE;
        load_none = desc;
    } else {
        // Behind every equal name, so a later same-sorting name follows the earlier.
        uint32 pos = 0, end = goods.get_count();
        while (pos < end) {
            const uint32 mid = (pos + end) / 2;
            if (by_name(desc, goods[mid])) {
                end = mid;
            } else {
                pos = mid + 1;
            }
        }
        goods.insert_at(pos, desc);
    }
    return true;
}

bool goods_manager_t::successfully_loaded() {
    for (const special_goods_t& s : special_goods) {
        if (!*s.slot) {
            dbg->fatal("goods_manager_t::successfully_loaded()",
                       "%s-object %s not found.\n*** PLEASE INSTALL PROPER BASE FILE AND CHECK PATH ***",
                       typeid(goods_desc_t).name(), s.name);
        }
    }
    // Each insertion at 0 pushes the former ones back, so this reverse order gives passengers 0,
    // mail 1 and the placeholder 2, as the INDEX_ constants demand. A second call without clear()
    // would insert them again.
    goods.insert_at(0, load_none);
    goods.insert_at(0, load_mail);
    goods.insert_at(0, load_passengers);
    if (goods.get_count() > 254) {
        dbg->fatal("goods_manager_t::successfully_loaded()", "Too many different goods %i>255",
                   (int)goods.get_count() - 1);
    }
    for (uint32 i = 3; i < goods.get_count(); i++) goods[i]->goods_index = (uint8)i;

    // Special freight first, each a category of its own; then the ordinary categories in
    // the order of their first goods.
    uint8 next_index = 0;
    for (goods_desc_t* g : goods) {
        if (g->catg == 0) g->catg_index = next_index++;
    }
    // -1 marks a category not met yet. If next_index stands at 4 and the list brings categories 5,
    // 2, 5, these goods get the indices 4, 5, 4.
    sint16 catg_to_index[256];
    for (sint16& c : catg_to_index) c = -1;
    for (goods_desc_t* g : goods) {
        if (g->catg == 0) continue;
        if (catg_to_index[g->catg] < 0) catg_to_index[g->catg] = next_index++;
        g->catg_index = (uint8)catg_to_index[g->catg];
    }
    max_catg_index = next_index;

    for (uint32 i = 0; i < 256; i++) {
        if (i < goods.get_count()) {
            goods_desc_t* g = goods[i];
            ware_t::index_to_desc[i] = g;
            // Colour 255 asks for a default. Freight colours run in steps of 8 and wrap within 20
            // to 226: index 3 gets 28, index 28 gets 20 + 208 % 207 = 21.
            if (g->color == 255) {
                if (i == INDEX_PAS) {
                    g->color = 212;
                } else if (i == INDEX_MAIL) {
                    g->color = 171;
                } else {
                    g->color = (uint8)(20 + (8 * (i - 2)) % 207);
                }
            }
        } else {
            ware_t::index_to_desc[i] = nullptr;
        }
    }
    // The placeholder stays in goods but has no entry here, so its index leads to a null
    // descriptor.
    ware_t::index_to_desc[INDEX_NONE] = nullptr;
    dbg->message("goods_manager_t::successfully_loaded()", "total goods %i, different kind of categories %i",
                 (int)goods.get_count(), (int)max_catg_index);
    return true;
}

const goods_desc_t* goods_manager_t::get_info(const char* name) {
    const goods_desc_t* desc = desc_table.get(name);
    if (!desc) desc = desc_table.get(translator::compatibility_name(name));
    if (!desc) {
        dbg->warning("goods_manager_t::get_info()", "No desc for %s", name);
        desc = none;
    }
    return desc;
}

const goods_desc_t* goods_manager_t::get_info_catg(uint8 catg) {
    if (catg > 0) {
        for (const goods_desc_t* g : goods) {
            if (g->catg == catg) return g;
        }
    }
    dbg->warning("goods_manager_t::get_info()", "No info for good catg %d available, set to passengers",
                 catg);
    return goods[0];
}

const goods_desc_t* goods_manager_t::get_info_catg_index(uint8 catg_index) {
    for (const goods_desc_t* g : goods) {
        if (g->catg_index == catg_index) return g;
    }
    return goods[INDEX_NONE];
}

void goods_manager_t::set_multiplier(sint32 multiplier) {
    for (goods_desc_t* g : goods) {
        // Computed from base_value, so repeated calls do not add up. Multiplying before dividing
        // keeps the precision: 70 at 1500 gives 105.
        g->value = (uint16)((sint32)g->base_value * multiplier / 1000);
    }
}

void goods_manager_t::clear() {
    desc_table.clear();
    goods.clear();
    passengers = mail = none = nullptr;
    load_passengers = load_mail = load_none = nullptr;
    max_catg_index = 0;
    for (const goods_desc_t*& entry : ware_t::index_to_desc) entry = nullptr;
}
