// The registry of all vehicle kinds of the pak set: by name, and per way type in ten sort
// orders, with the choices computer players make. Lookups by name are hash finds; the
// choices scan the way type's list once.
#pragma once

#include <string>

#include "dataobj/koord3d.h"
#include "jortypes.h"
#include "tpl/vector_tpl.h"

class convoi_t;
class goods_desc_t;
class loadsave_t;
class player_t;
class vehicle_desc_t;
class vehicle_t;

class vehicle_builder_t {
public:
    // The sort orders of the lists (the depot window's modes).
    enum sort_key_t : uint8 {
        sb_name = 0,
        sb_capacity,
        sb_price,
        sb_cost,
        sb_cost_per_unit,
        sb_speed,
        sb_power,
        sb_weight,
        sb_intro_date,
        sb_retire_date,
        sb_length
    };

    // Keeps the kind by name and in every list of its way type; a same-named one is replaced
    // everywhere (logged as doubled).
    static bool register_desc(const vehicle_desc_t* desc);
    // Sorts the lists once all paks are read (names in the language loaded then).
    static bool successfully_loaded();
    // The kind of that name, or null.
    static const vehicle_desc_t* get_info(const char* name);
    // The kinds of a way type in one sort order (sort keys 0 to 9).
    static const vector_tpl<const vehicle_desc_t*>& get_info(waytype_t wt, uint8 sortkey);
    // An engine (no freight) or a car for the freight that a computer player should buy;
    // draws game random numbers. Null when none fits.
    static const vehicle_desc_t* vehikel_search(waytype_t wt, uint16 month_now, uint32 target_weight,
                                                sint32 target_speed, const goods_desc_t* target_freight,
                                                bool include_electric, bool not_obsolete);
    // The kind to couple behind prev_veh (null: the first vehicle); null when none fits.
    static const vehicle_desc_t* get_best_matching(waytype_t wt, uint16 month_now, uint32 target_weight,
                                                   uint32 target_power, sint32 target_speed,
                                                   const goods_desc_t* target_freight, bool not_obsolete,
                                                   const vehicle_desc_t* prev_veh, bool is_last);
    // Top speed of the fastest powered kind of a way type (0 when none).
    static sint32 get_fastest_vehicle_speed(waytype_t wt, uint16 month_now, bool use_timeline,
                                            bool allow_obsolete);
    // Ordering of two kinds in a sort order: true when a comes first.
    static bool compare_vehicles(const vehicle_desc_t* a, const vehicle_desc_t* b, uint8 sortkey);
    // A new vehicle of vb's way type at k for player (and convoy cnv, may be null); books the
    // price for player. A way type without vehicles is fatal.
    static vehicle_t* build(koord3d k, player_t* player, convoi_t* cnv, const vehicle_desc_t* vb);
    // Forgets every kind (tests and pak reloads).
    static void clear_descs();

    // Reads the reference speeds of the pak set in folder objfilename (ending in "/") from
    // config/speedbonus.tab; false (tables unchanged) when there is none.
    static bool speedbonus_init(const std::string& objfilename);
    // The reference speed in km/h of a way type in a month (year * 12 + month; 0: default).
    static sint32 get_speedbonus(sint32 monthyear, waytype_t wt);
    // Saves or loads the speed tables (network games keep them with the world).
    static void rdwr_speedbonus(loadsave_t* file);
    // Empties the speed tables (tests).
    static void clear_speedbonus();
};
