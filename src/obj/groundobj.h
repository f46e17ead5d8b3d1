// A standing ground object (rocks, bushes) on the map, with the registry of its kinds: a table
// by name and the list sorted by name whose positions are the kinds' indices. Its image is
// cached and recomputed only at season, snow-line and slope changes.
#pragma once

#include "dataobj/ribi.h"
#include "jorobj.h"
#include "jortypes.h"
#include "tpl/stringhashtable_tpl.h"
#include "tpl/vector_tpl.h"

class groundobj_desc_t;

class groundobj_t : public obj_t {
public:
    // Keeps the kind by name; a same-named earlier kind is replaced (logged as doubled).
    static bool register_desc(groundobj_desc_t* desc);
    // Builds the sorted list and sets every kind's index.
    static bool successfully_loaded();
    // The kind of that name, or null.
    static const groundobj_desc_t* find_desc(const char* name);
    // The kinds sorted by name; a kind's index is its position here.
    static const vector_tpl<const groundobj_desc_t*>& get_list() { return groundobj_typen; }
    // A kind allowed in one of the climates cl with an image for slope, drawn by weight; or null.
    static const groundobj_desc_t* random_groundobj_for_climate(uint16 cl, slope_t::type slope);
    // Forgets every kind (tests and pak reloads).
    static void clear_descs();
    // Enters the savegame reader of this kind with the object lists.
    static void register_loader();

    groundobj_t(koord3d pos, const groundobj_desc_t* desc);
    explicit groundobj_t(loadsave_t* file);

    void* operator new(size_t size);
    void operator delete(void* p, size_t size);

    // Books the removal price to player and marks the image dirty.
    void cleanup(player_t* player) override;
    const char* get_name() const override { return "Groundobj"; }
    typ get_typ() const override { return groundobj; }
    // Recomputes the image; marks it dirty when it changed. Always keeps the object.
    bool check_season(bool calc_only_season_change) override;
    image_id get_image() const override { return image; }
    void rdwr(loadsave_t* file) override;
    void info(cbuffer_t& buf) const override;
    void show_info() override;
    void calc_image() override;

    const groundobj_desc_t* get_desc() const;
    // Image row for a kind with n seasons at year_phase() phase (1 to 96).
    static uint8 season_index(uint8 n, bool snow, uint8 world_season, uint32 phase);

    // The kind's name in a savegame record, shared with the animals: writes desc's name, or reads
    // one into name and returns the kind of that or of its old name in find's registry (or null).
    static const groundobj_desc_t* rdwr_desc_name(loadsave_t* file, const groundobj_desc_t* desc,
                                                  char (&name)[128],
                                                  const groundobj_desc_t* (*find)(const char*));

private:
    // The image for the current ground slope, season and snow.
    image_id compute_image() const;

    static stringhashtable_tpl<const groundobj_desc_t*> desc_table;
    static vector_tpl<const groundobj_desc_t*> groundobj_typen;

    uint16 groundobjtype = 0;
    image_id image = IMG_EMPTY;
};
