// A wandering animal on the map and the registry of its kinds: a table by name and the list
// sorted by name whose positions are the kinds' indices (one null entry when empty). For now
// an animal stands where it was placed and faces south; it is saved with its kind's name.
#pragma once

#include "jorobj.h"
#include "jorplan.h"
#include "jortypes.h"
#include "tpl/stringhashtable_tpl.h"
#include "tpl/vector_tpl.h"

class groundobj_desc_t;

class movingobj_t : public obj_t {
public:
    // Keeps the kind by name; a same-named earlier kind is replaced (logged as doubled).
    static bool register_desc(groundobj_desc_t* desc);
    // Builds the sorted list and sets every kind's index.
    static bool successfully_loaded();
    // The kind of that name, or null.
    static const groundobj_desc_t* find_desc(const char* name);
    static const vector_tpl<const groundobj_desc_t*>& get_list() { return movingobj_typen; }
    // A kind allowed in climate cl, drawn by distribution weight; null when there is none.
    static const groundobj_desc_t* random_movingobj_for_climate(climate cl);
    // Forgets every kind (tests and pak reloads).
    static void clear_descs();
    // Enters the savegame reader of animals with the object lists.
    static void register_loader();

    movingobj_t(koord3d pos, const groundobj_desc_t* desc);
    explicit movingobj_t(loadsave_t* file);

    const char* get_name() const override { return "Movingobj"; }
    typ get_typ() const override { return movingobj; }
    image_id get_image() const override { return image; }
    // Follows the season; always keeps the animal.
    bool check_season(bool calc_only_season_change) override;
    void rdwr(loadsave_t* file) override;
    void calc_image() override;
    const groundobj_desc_t* get_desc() const;

private:
    static stringhashtable_tpl<const groundobj_desc_t*> desc_table;
    static vector_tpl<const groundobj_desc_t*> movingobj_typen;

    uint16 movingobjtype = 0;
    image_id image = IMG_EMPTY;
};
