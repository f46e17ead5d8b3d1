// A tree on the map. For now only the tree kind registry: kinds by name, the id list sorted by
// name that savegames index, the weighted lists per climate and the image cache.
#pragma once

#include "display/image_id.h"
#include "jortypes.h"
#include "tpl/stringhashtable_tpl.h"
#include "tpl/vector_tpl.h"
#include "tpl/weighted_vector_tpl.h"

class tree_desc_t;

class baum_t {
public:
    // At most this many kinds get a tree id; the empty entry follows them.
    static constexpr uint32 MAX_TREE_KINDS = 255;

    // Keeps the kind by name; a same-named earlier kind is replaced (logged as doubled).
    static bool register_desc(const tree_desc_t* desc);
    // Builds the id list, the climate lists and the image cache once all paks are read.
    static bool successfully_loaded();
    // The kind of that name, or null.
    static const tree_desc_t* find_tree(const char* name);
    // Entries of the id list minus the empty one.
    static uint32 get_count() { return tree_list.empty() ? 0 : tree_list.get_count() - 1; }
    // Number of kinds allowed in that climate.
    static uint32 get_count(int climate);
    // Kind of a tree id (null for the empty entry or beyond).
    static const tree_desc_t* get_desc(uint32 tree_id) {
        return tree_id < tree_list.get_count() ? tree_list[tree_id] : nullptr;
    }
    // A random tree id of that climate drawn by weight, or -1 when the climate has none.
    static sint32 random_tree_for_climate_intern(int climate);
    // As above, 0xFFFF when there is none.
    static uint16 random_tree_for_climate(int climate);
    // Cached image of a kind for season 0-4 and age class 0-4.
    static image_id get_tree_image(uint32 tree_id, uint8 season, uint8 age);
    // Forgets every kind (tests and pak reloads).
    static void clear_descs();

private:
    static stringhashtable_tpl<const tree_desc_t*> desc_table;
    static vector_tpl<const tree_desc_t*> tree_list;
    static weighted_vector_tpl<uint32> tree_list_per_climate[8];
    static image_id tree_id_to_image[256][25];
};
