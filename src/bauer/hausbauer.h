// The building registry: owns every building descriptor of the pak set, sorts them into one
// list per kind once the paks are read, and finds tiles for savegames. Static members only;
// lookups by name are hash finds, the lists are kept sorted by binary insertion.
#pragma once

#include "descriptor/building_desc.h"
#include "jorplan.h"
#include "jortypes.h"
#include "tpl/stringhashtable_tpl.h"
#include "tpl/vector_tpl.h"

class gebaeude_t;
class player_t;
class tool_selector_t;
class tool_t;

class hausbauer_t {
public:
    // Enters a building by name and points its tiles at it; false when it would replace a
    // factory building without being one. A replaced building stays allocated (a
    // parent node may still hold it) until clear_descs.
    static bool register_desc(building_desc_t* desc);
    // Sorts every building into its list; a city building above 3x3 tiles stops the program.
    static bool successfully_loaded();
    // Every monument counts as unbuilt again.
    static void new_world();

    // The building of that name, or null.
    static const building_desc_t* get_desc(const char* name);
    // The number of registered buildings.
    static uint32 get_desc_count() { return desc_table.get_count(); }
    // Tile org_idx of the named building (taken modulo its tile count), or null.
    static const building_tile_desc_t* find_tile(const char* name, int org_idx);
    // The list of a building kind (monuments: the unbuilt ones), or null.
    static const vector_tpl<const building_desc_t*>* get_list(building_desc_t::btype type);
    // True while desc is a monument not yet built.
    static bool is_valid_monument(const building_desc_t* desc) {
        return unbuilt_monuments.is_contained(desc);
    }
    // The list of a city building kind, or null.
    static const vector_tpl<const building_desc_t*>* get_citybuilding_list(building_desc_t::btype type);
    // The first headquarters of that level available in the month (0: any), or null.
    static const building_desc_t* get_headquarters(int level, uint16 time);
    // Adds to the selector the builder tools of the station buildings of that kind and waytype
    // available this month, in list order, unless the scenario forbids stops (for stop kinds) or
    // depots (for depots); for headquarters every headquarters tool, in list order.
    static void fill_menu(tool_selector_t* selector, building_desc_t::btype type, waytype_t wt,
                          sint16 sound_ok);
    // A random station building of the kind for the way type serving one of the enabled
    // goods (any for 0), not underground-only, available in the month (0: any); small,
    // low-level buildings weigh more. Draws game random numbers; null when none.
    static const building_desc_t* get_random_station(building_desc_t::btype type, waytype_t wt, uint16 time,
                                                     uint8 enables);
    // A random city attraction or town hall for bev inhabitants allowed in the climate
    // (MAX_CLIMATES 8: any); a single candidate is taken without a draw. Null when none.
    static const building_desc_t* get_special(uint32 bev, building_desc_t::btype type, uint16 time,
                                              bool ignore_retire, int climate);
    // A random building of the list by distribution weight; null when none weighs anything.
    static const building_desc_t* get_random_desc(const vector_tpl<const building_desc_t*>& list, uint16 time,
                                                  bool ignore_retire, int climate);
    // A city building of that kind for a level (the lowest level at or above it that has a
    // fitting candidate), month (0: any), climate (MAX_CLIMATES: any), neighbouring cluster
    // bits and footprint limits; a fitting fallback of any level when every weight is 0.
    static const building_desc_t* get_residential(int level, uint16 time, int cl, uint32 clusters,
                                                  koord minsize, koord maxsize);
    static const building_desc_t* get_commercial(int level, uint16 time, int cl, uint32 clusters,
                                                 koord minsize, koord maxsize);
    static const building_desc_t* get_industrial(int level, uint16 time, int cl, uint32 clusters,
                                                 koord minsize, koord maxsize);

    // Places every tile of the building in the layout from the north-west origin pos for the
    // owner (param: the owning factory for factory buildings, a halthandle_t* whose stop takes
    // the tiles of station buildings), each on a foundation unless on water or a dock; returns
    // the first tile placed, or null when none was.
    static gebaeude_t* build(player_t* owner, koord3d pos, int org_layout, const building_desc_t* desc,
                             void* param = nullptr);
    // Places one stop or station extension tile on the ground at pos (exact height) for the
    // stop *param (a halthandle_t*); platforms of more than four layouts take the corner
    // layout their transport neighbours leave and turn those neighbours to match. A depot
    // building makes the depot kind of its way type.
    static gebaeude_t* build_station_extension_depot(player_t* player, koord3d pos, int built_layout,
                                                     const building_desc_t* desc, void* param);
    // Removes the whole building gb belongs to, booking the removal on player, and gives the
    // land back its natural shape; a factory goes with its transformers, its stop links and an
    // empty tunnel ground below it. Null on success; when a tile belongs to a company player
    // may not touch, the error text, and nothing is removed (player null: no check).
    static const char* remove(player_t* player, gebaeude_t* gb);

    // Forgets every building, replaced ones included; obj_reader_t::unload_all frees them.
    static void clear_descs();

    static vector_tpl<const building_desc_t*> attractions_city;
    static vector_tpl<const building_desc_t*> attractions_land;
    static vector_tpl<const building_desc_t*> monuments;
    static vector_tpl<const building_desc_t*> townhalls;
    static vector_tpl<const building_desc_t*> headquarters;
    static vector_tpl<const building_desc_t*> station_building;
    static vector_tpl<const building_desc_t*> unbuilt_monuments;
    // The foundation building of elevated ways ("MonorailGround"), or null.
    static const building_desc_t* elevated_foundation_desc;
    // Tile count of the largest city building.
    static sint16 largest_city_building_area;
    // Whether get_residential, get_commercial or get_industrial (by type) of these arguments may
    // give a building of at least level, whatever the clusters; when not, it gives none such and
    // draws no random number.
    static bool offers_city_building(building_desc_t::btype type, int level, uint16 time, int cl,
                                     koord minsize, koord maxsize);

private:
    static stringhashtable_tpl<building_desc_t*> desc_table;
    // Replaced buildings, kept until clear_descs.
    static vector_tpl<building_desc_t*> retired;
    static vector_tpl<const building_desc_t*> city_residential;
    static vector_tpl<const building_desc_t*> city_commercial;
    static vector_tpl<const building_desc_t*> city_industry;
    // The list of city_res or city_com; of city_ind for any other type.
    static vector_tpl<const building_desc_t*>& city_list(building_desc_t::btype type);
};
