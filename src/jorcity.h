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
class loadsave_t;
class player_t;
class tabfileobj_t;

class stadt_t {
public:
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

    // ---- City rules: the rules file, its savegame record and matching a rule on the map.
    // One condition of a rule: a square of the 7 x 7 frame around the tested square (3, 3)
    // and its letter, one of "SsnHhTtUu".
    struct rule_entry_t {
        uint8 x = 0;
        uint8 y = 0;
        char flag = '.';
    };
    // A rule: how seldom it is tried, and its conditions in the order of the rule text.
    struct rule_t {
        sint16 chance = 0;
        vector_tpl<rule_entry_t> rule;
    };
    // The best site of one rule search: the first of equal scores stays.
    struct best_t {
        sint32 best_wert = 0;
        koord best_pos = koord(0, 0);
        void reset(koord pos) {
            best_wert = 0;
            best_pos = pos;
        }
        void check(koord pos, sint32 wert) {
            if (wert > best_wert) {
                best_wert = wert;
                best_pos = pos;
            }
        }
    };
    // Reads cityrules.tab from the user folder, else pak_folder + "config/cityrules.tab", and
    // replaces the rule set; a missing or malformed file ends the program. Always true.
    static bool cityrules_init(const std::string& pak_folder);
    // The same for a reload while the game runs: false with the reason in error, and the
    // rules in force kept, when no file can be read or it is malformed.
    static bool cityrules_reload(const std::string& pak_folder, std::string& error);
    // Replaces the rule set with the one in contents; false with the reason in error (the
    // rules in force kept) when a rule text is malformed.
    static bool cityrules_read(tabfileobj_t& contents, std::string& error);
    // Writes or reads the whole rule set; a broken record is refused with an error on the
    // file and leaves the rules in force.
    static void cityrules_rdwr(loadsave_t* file);
    // True when every condition of regel holds at pos turned by rotation (0, 90, 180, 270).
    static bool bewerte_loc(koord pos, const rule_t& regel, int rotation);
    // 1 when regel holds at pos in one of the four rotations, else 0.
    static sint32 bewerte_pos(koord pos, const rule_t& regel);
    // When jorrand(rd) is 0, offers the score of regel at pos to best_strasse / best_haus.
    void bewerte_strasse(koord pos, int rd, const rule_t& regel);
    void bewerte_haus(koord pos, int rd, const rule_t& regel);
    static const vector_tpl<rule_t*>& get_house_rules();
    static const vector_tpl<rule_t*>& get_road_rules();
    static uint32 get_renovation_percentage();
    // Building squares per 100 squares of the city rectangle below which the area shrinks.
    static uint32 get_min_building_density();
    // Start scores and neighbour scores (per residential, commercial, industrial neighbour)
    // of the three kinds of city building.
    static sint16 get_res_start_score();
    static sint16 get_com_start_score();
    static sint16 get_ind_start_score();
    static const sint16* get_res_neighbour_score();
    static const sint16* get_com_neighbour_score();
    static const sint16* get_ind_neighbour_score();
    // Back to the values before any file was read, with no rules (tests).
    static void cityrules_reset();
    best_t best_haus;
    best_t best_strasse;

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
