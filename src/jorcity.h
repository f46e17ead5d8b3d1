// A city: its town hall and buildings (weighted by level + 1), the road in front of the town
// hall, its name, area and citizens, and the city rules of the pak set. So far cities are
// founded with a town hall and counted; growth adds citizens. Founding draws game random
// numbers (the town-hall kind and the name).
#pragma once

#include <string>

#include "dataobj/koord.h"
#include "jortypes.h"
#include "tpl/vector_tpl.h"
#include "tpl/weighted_vector_tpl.h"

class building_desc_t;
class gebaeude_t;
class player_t;

class stadt_t {
public:
    // Reads pak_folder + "config/cityrules.tab"; false when the pak set has none (the built-in
    // rules stay).
    static bool cityrules_init(const std::string& pak_folder);
    // Weight factor of city buildings within a matching cluster (city rules, at least 1).
    static uint32 cluster_factor;

    // At most count town-hall positions among the free 5 x 5 places of the town-hall climates
    // outside the old rectangle, at least the settings' minimum city distance apart. A new
    // list that the caller deletes; empty without town halls.
    static vector_tpl<koord>* random_place(sint32 count, sint16 old_x, sint16 old_y);

    stadt_t() = default;
    stadt_t(koord pos, const char* name) : pos(pos), lo(pos), ur(pos), name(name ? name : "") {}
    // Founds a city at pos: a town hall that fits the climate there and a road in front of it.
    // When nothing can be built the city has no buildings and is to be deleted.
    stadt_t(player_t* player, koord pos, sint32 citizens);
    // Unlinks its buildings (they stay on the map).
    ~stadt_t();
    stadt_t(const stadt_t&) = delete;
    stadt_t& operator=(const stadt_t&) = delete;

    // Rebuilds what follows from the buildings (the area corners).
    void finish_rd();
    // Adds delta citizens (new_town on the first call of a newly founded city).
    void change_size(sint64 delta, bool new_town);

    const char* get_name() const { return name.c_str(); }
    void set_name(const char* n) { name = n ? n : ""; }
    koord get_pos() const { return pos; }
    // The square in front of the town hall, where the city's roads start.
    koord get_townhall_road() const { return townhall_road; }
    // North-west corner of the area and its exclusive south-east corner.
    koord get_linksoben() const { return lo; }
    koord get_rechtsunten() const { return ur; }
    void set_area(koord l, koord u) {
        lo = l;
        ur = u;
    }
    // Halves truncated on their own: not (lo + ur) / 2.
    koord get_center() const { return koord(sint16(lo.x / 2 + ur.x / 2), sint16(lo.y / 2 + ur.y / 2)); }
    sint32 get_einwohner() const { return bev; }
    player_t* get_owner() const { return owner; }

    // Enters every tile of the building gb belongs to (with ordered: sorted by position) and
    // links them to this city; null is ignored.
    void add_gebaeude_to_stadt(const gebaeude_t* gb, bool ordered = false);
    // Forgets the tile and unlinks it.
    void remove_gebaeude_from_stadt(gebaeude_t* gb);
    const weighted_vector_tpl<gebaeude_t*>& get_buildings() const { return buildings; }
    // A layout for a city building at origin fitting into maxarea; 0 while the city has no
    // street plan to face.
    int orient_city_building(koord origin, const building_desc_t* desc, koord maxarea) const;
    // Opens the city's information window (none yet in this build).
    void open_info_window() {}

private:
    // Places a town hall north of the road square in front of it; false when none fits.
    bool build_townhall();

    player_t* owner = nullptr;
    koord pos = koord(0, 0);
    koord townhall_road = koord::invalid;
    koord lo = koord(0, 0);
    koord ur = koord(0, 0);
    std::string name;
    sint32 bev = 0;
    weighted_vector_tpl<gebaeude_t*> buildings;
};
