// A city: its buildings, growth and passenger generation. So far the city rules of the pak set,
// the city's name and area, and the list of its building tiles (weighted by level + 1).
#pragma once

#include <string>

#include "dataobj/koord.h"
#include "tpl/weighted_vector_tpl.h"

class building_desc_t;
class gebaeude_t;

class stadt_t {
public:
    // Reads pak_folder + "config/cityrules.tab"; false when the pak set has none (the built-in
    // rules stay).
    static bool cityrules_init(const std::string& pak_folder);

    stadt_t() = default;
    stadt_t(koord pos, const char* name) : pos(pos), lo(pos), ur(pos), name(name ? name : "") {}

    const char* get_name() const { return name.c_str(); }
    void set_name(const char* n) { name = n ? n : ""; }
    koord get_pos() const { return pos; }
    // North-west corner of the area and its exclusive south-east corner.
    koord get_linksoben() const { return lo; }
    koord get_rechtsunten() const { return ur; }
    void set_area(koord l, koord u) {
        lo = l;
        ur = u;
    }
    // Halves truncated on their own: not (lo + ur) / 2.
    koord get_center() const { return koord(sint16(lo.x / 2 + ur.x / 2), sint16(lo.y / 2 + ur.y / 2)); }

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
    koord pos = koord(0, 0);
    koord lo = koord(0, 0);
    koord ur = koord(0, 0);
    std::string name;
    weighted_vector_tpl<gebaeude_t*> buildings;
};
