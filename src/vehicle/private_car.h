// A city car driving on the roads. For now only the registry of its kinds by name and the
// weighted list of the kinds that may be created in the current month.
#pragma once

#include "jortypes.h"
#include "tpl/stringhashtable_tpl.h"
#include "tpl/weighted_vector_tpl.h"

class citycar_desc_t;

class private_car_t {
public:
    // Keeps the kind by name; a same-named earlier kind is replaced (logged as doubled).
    static bool register_desc(const citycar_desc_t* desc);
    static bool successfully_loaded();
    // The kind of that name, or null.
    static const citycar_desc_t* find_desc(const char* name);
    // Rebuilds the list of kinds available in that month (0: every kind), ordered by
    // introduction, top speed and name so that every machine draws the same kind.
    static void build_timeline_list(uint16 month_now);
    static bool list_empty() { return liste_timeline.empty(); }
    static const weighted_vector_tpl<const citycar_desc_t*>& get_timeline_list() { return liste_timeline; }
    // Forgets every kind (tests and pak reloads).
    static void clear_descs();

private:
    static stringhashtable_tpl<const citycar_desc_t*> table;
    static weighted_vector_tpl<const citycar_desc_t*> liste_timeline;
};
