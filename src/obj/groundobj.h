// A standing ground object (rocks, bushes) on the map. For now only the registry of its kinds:
// a table by name and the list sorted by name whose positions are the kinds' indices.
#pragma once

#include "jortypes.h"
#include "tpl/stringhashtable_tpl.h"
#include "tpl/vector_tpl.h"

class groundobj_desc_t;

class groundobj_t {
public:
    // Keeps the kind by name; a same-named earlier kind is replaced (logged as doubled).
    static bool register_desc(groundobj_desc_t* desc);
    // Builds the sorted list and sets every kind's index.
    static bool successfully_loaded();
    // The kind of that name, or null.
    static const groundobj_desc_t* find_desc(const char* name);
    // The kinds sorted by name; a kind's index is its position here.
    static const vector_tpl<const groundobj_desc_t*>& get_list() { return groundobj_typen; }
    // Forgets every kind (tests and pak reloads).
    static void clear_descs();

private:
    static stringhashtable_tpl<const groundobj_desc_t*> desc_table;
    static vector_tpl<const groundobj_desc_t*> groundobj_typen;
};
