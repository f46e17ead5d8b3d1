// A city: its town hall, its buildings and the road in front of the town hall, its citizens and
// the city rules of the pak set. So far cities are founded and counted; growth adds citizens.
// Founding draws game random numbers (the town-hall kind and the name).
#pragma once

#include <string>

#include "dataobj/koord.h"
#include "jortypes.h"
#include "tpl/vector_tpl.h"

class gebaeude_t;
class player_t;

class stadt_t {
public:
    // Reads pak_folder + "config/cityrules.tab"; false when the pak set has none (the built-in
    // rules stay).
    static bool cityrules_init(const std::string& pak_folder);

    // At most count town-hall positions among the free 5 x 5 places of the town-hall climates
    // outside the old rectangle, at least the settings' minimum city distance apart. A new
    // list that the caller deletes; empty without town halls.
    static vector_tpl<koord>* random_place(sint32 count, sint16 old_x, sint16 old_y);

    // Founds a city at pos: a town hall that fits the climate there and a road in front of it.
    // When nothing can be built the city has no buildings and is to be deleted.
    stadt_t(player_t* player, koord pos, sint32 citizens);
    ~stadt_t();
    stadt_t(const stadt_t&) = delete;
    stadt_t& operator=(const stadt_t&) = delete;

    // Rebuilds what follows from the buildings (the area corners).
    void finish_rd();
    // Adds delta citizens (new_town on the first call of a newly founded city).
    void change_size(sint64 delta, bool new_town);

    koord get_pos() const { return pos; }
    // The square in front of the town hall, where the city's roads start.
    koord get_townhall_road() const { return townhall_road; }
    koord get_linksoben() const { return lo; }
    koord get_rechtsunten() const { return ur; }
    const char* get_name() const { return name.c_str(); }
    sint32 get_einwohner() const { return bev; }
    const vector_tpl<gebaeude_t*>& get_buildings() const { return buildings; }
    player_t* get_owner() const { return owner; }

private:
    // Places a town hall with its south side on the road square; false when none fits.
    bool build_townhall();

    player_t* owner;
    koord pos;
    koord townhall_road = koord::invalid;
    koord lo, ur;
    std::string name;
    sint32 bev = 0;
    vector_tpl<gebaeude_t*> buildings;
};
