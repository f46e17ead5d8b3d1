// A pedestrian walking near stops. For now the registry of its kinds by name, the weighted list
// they are drawn from, and the call that makes walkers (none yet: walking comes with road users).
#pragma once

#include "dataobj/koord3d.h"
#include "jortypes.h"
#include "tpl/stringhashtable_tpl.h"
#include "tpl/weighted_vector_tpl.h"

class pedestrian_desc_t;

class pedestrian_t {
public:
    // Keeps the kind by name; a same-named earlier kind is replaced (logged as doubled).
    static bool register_desc(const pedestrian_desc_t* desc);
    // Builds the weighted list, in name order so that every machine draws the same kind.
    static bool successfully_loaded();
    // The kind of that name, or null.
    static const pedestrian_desc_t* find_desc(const char* name);
    static const weighted_vector_tpl<const pedestrian_desc_t*>& get_list() { return list; }
    // Creates walking pedestrians at pos and lowers count by the number made (none yet).
    static void generate_pedestrians_at(koord3d pos, int& count) { (void)pos, (void)count; }
    // Forgets every kind (tests and pak reloads).
    static void clear_descs();

private:
    static stringhashtable_tpl<const pedestrian_desc_t*> table;
    static weighted_vector_tpl<const pedestrian_desc_t*> list;
};
