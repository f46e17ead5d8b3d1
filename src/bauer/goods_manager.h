// Registry of every kind of cargo of the pak set: by name, by goods index and by category.
// Filled while the paks load; numbered once by successfully_loaded; lookups are cheap.
#pragma once

#include "jortypes.h"
#include "tpl/stringhashtable_tpl.h"
#include "tpl/vector_tpl.h"

class goods_desc_t;

class goods_manager_t {
public:
    // Fixed goods indices of the three special goods.
    enum { INDEX_PAS = 0, INDEX_MAIL = 1, INDEX_NONE = 2 };

    // Keeps the descriptor; a same-named earlier one is dropped (not freed). True.
    static bool register_desc(goods_desc_t* desc);
    // Orders and numbers all goods; a missing special goods or too many goods are fatal.
    static bool successfully_loaded();

    // By name (or its translator compatibility name); the placeholder when unknown.
    static const goods_desc_t* get_info(const char* name);
    // The goods at that position of the ordered list.
    static const goods_desc_t* get_info(uint16 index) { return goods[index]; }
    static uint8 get_count() { return (uint8)goods.get_count(); }
    static uint8 get_max_catg_index() { return max_catg_index; }
    // The first goods of a category; passengers (with a warning) for 0 or an unused one.
    static const goods_desc_t* get_info_catg(uint8 catg);
    // The first goods with that category index; the placeholder when none has it.
    static const goods_desc_t* get_info_catg_index(uint8 catg_index);
    // Every goods' value becomes base value * multiplier / 1000.
    static void set_multiplier(sint32 multiplier);

    // Forgets all goods without deleting them (tests and pak reloads).
    static void clear();

    static const goods_desc_t* passengers;
    static const goods_desc_t* mail;
    static const goods_desc_t* none;

private:
    static stringhashtable_tpl<goods_desc_t*> desc_table;
    static vector_tpl<goods_desc_t*> goods;
    static goods_desc_t* load_passengers;
    static goods_desc_t* load_mail;
    static goods_desc_t* load_none;
    static uint8 max_catg_index;
};
