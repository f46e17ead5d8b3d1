// The bridge builder's registry: every bridge type of the pak set by name, and the choice of
// a bridge for a way type, speed and month. find_bridge walks the whole registry; the end
// search looks at a few grounds per tile it walks and changes nothing; construction and
// removal touch every tile of the bridge once.
#pragma once

#include "boden/wege/strasse.h"
#include "dataobj/koord3d.h"
#include "dataobj/ribi.h"
#include "jortypes.h"
#include "tpl/vector_tpl.h"

class bridge_desc_t;
class grund_t;
class player_t;
class tool_selector_t;
class tool_t;
class way_desc_t;

class bridge_builder_t {
public:
    // Keeps the type by name and gives it a build tool; a same-named earlier one is replaced
    // (logged as doubled, its tool deleted) but not freed.
    static void register_desc(bridge_desc_t* desc);
    // The type of that name; null for a null or unknown name.
    static const bridge_desc_t* get_desc(const char* name);
    // For that way type, available in the month (0: any): the fastest until min_speed is
    // reached, then the cheapest to maintain among those reaching it; null when none.
    static const bridge_desc_t* find_bridge(waytype_t wtyp, sint32 min_speed, uint16 time);
    // Adds to the selector the build tools of the bridges of that way type available this month, slowest
    // first, unless the scenario forbids the bridge tool; the last argument is unused.
    static void fill_menu(tool_selector_t* selector, waytype_t wtyp, sint16);
    // In registry order, the bridges of that way type available this month. One shared list,
    // refilled by each call.
    static const vector_tpl<const bridge_desc_t*>& get_available_bridges(waytype_t wtyp);

    // Forgets all types without deleting them, deleting their build tools (tests and pak
    // reloads).
    static void clear_descs();

    // ---- end search (brueckenbauer_ends.cc)
    // Walks from the start ground at pos in the unit step zv until the bridge can come down;
    // the end, or koord3d::invalid with error_msg set (null or "" carry no message).
    // bridge_height gets the deck's height above the start's top (0 to 2). ai_bridge lets
    // the search end on free tiles and stop after way_max_bridge_len; min_length is the
    // shortest span accepted; high_bridge takes the highest possible deck.
    static koord3d find_end_pos(player_t* player, koord3d pos, koord zv, const bridge_desc_t* desc,
                                const char*& error_msg, sint8& bridge_height, bool ai_bridge,
                                uint32 min_length, bool high_bridge);
    // True when a deck at pos (heading along check_ribi) hits a way below or above or a
    // ground that is not land or a tunnel; error_msg gets the reason.
    static bool is_blocked(koord3d pos, ribi_t::ribi check_ribi, const char*& error_msg);
    // True when the bridge can end on an elevated way of its own way type at pos; an
    // elevated ground there that does not fit sets error_msg.
    static bool is_monorail_junction(koord3d pos, player_t* player, const bridge_desc_t* desc,
                                     const char*& error_msg);
    // Whether a bridge ramp for way type wt facing r may stand on gr.
    static bool can_place_ramp(player_t* player, const grund_t* gr, waytype_t wt, ribi_t::ribi r);
    // True for a bridge ground where a bridge begins: a ramp, or a raised end next to a
    // ground that is no bridge.
    static bool is_start_of_bridge(const grund_t* gr);

    // ---- construction and removal (brueckenbauer_build.cc)
    // One click: from the dead end (or slope) at pos, finds the end and builds the bridge;
    // null on success, else the error text (possibly empty) with nothing changed.
    static const char* build(player_t* player, koord3d pos, const bridge_desc_t* desc,
                             overtaking_mode_t overtaking_mode = twoway_mode, uint8 street_flag = 0);
    // Builds between two ends found by find_end_pos: end pieces, span grounds with ways,
    // pieces and pillars; with a player also joins the ways around. Cannot fail.
    static void build_bridge(player_t* player, koord3d start, koord3d end, koord zv, sint8 bridge_height,
                             const bridge_desc_t* desc, const way_desc_t* way_desc,
                             overtaking_mode_t overtaking_mode = twoway_mode, uint8 street_flag = 0);
    // Replaces the surface at end by a bridge end whose way runs ribi_neu on slope weg_hang;
    // beginning tells the start end from the far one (for a road's one-way mask).
    static void build_ramp(player_t* player, koord3d end, ribi_t::ribi ribi_neu, slope_t::type weg_hang,
                           const bridge_desc_t* desc, overtaking_mode_t overtaking_mode, uint8 street_flag,
                           bool beginning);
    // Removes the whole bridge that pos_start belongs to, or nothing: null on success, else
    // the error text. powerline_wt removes a power line bridge.
    static const char* remove(player_t* player, koord3d pos_start, waytype_t wegtyp);
    // What remove would answer, changing nothing: null when it would remove the bridge.
    static const char* check_removal(player_t* player, koord3d pos, waytype_t wegtyp);

private:
    // Visits and checks every tile of the bridge at pos_start: its land ends and its spans.
    static const char* collect_for_removal(player_t* player, koord3d pos_start, waytype_t wegtyp,
                                           vector_tpl<grund_t*>& ends, vector_tpl<grund_t*>& spans);
};
