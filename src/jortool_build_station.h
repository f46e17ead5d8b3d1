// The tool that builds the stop, dock or station extension named by its default parameter
// ("name" or "name,rotation"): one per such building with a cursor skin, kept in
// tool_t::general_tool, and the one at its general tool number. A click builds on one tile,
// dragging on every tile passed, Ctrl makes a rectangle. Finding the building is a hash lookup;
// the nearby stop search looks at the ring around the area only.
#pragma once

#include "halthandle_t.h"
#include "dataobj/ribi.h"
#include "jortool_two_click.h"

class building_desc_t;
class grund_t;
class karte_t;

class tool_build_station_t : public two_click_tool_t {
public:
    // A first click builds at once, also for callers that never select the tool.
    tool_build_station_t() : two_click_tool_t(uint16(int(TOOL_BUILD_STATION) | GENERAL_TOOL)) {
        one_click = true;
    }

    // No icon for an unknown building or one the underground view cannot place.
    image_id get_icon(player_t* player) const override;
    // Name, price, maintenance and what the building serves; "" for an unknown building.
    const char* get_tooltip(const player_t* player) const override;
    // Sets the cursor and its area (the catchment, or the building in its rotation); false for
    // an unknown building and when it opened the rotation chooser.
    bool init(player_t* player) override;
    // Back to the first click, without init's cursor set-up and building chooser.
    bool exit(player_t* player) override;
    // Water for docks, the stop's way type for stops, else invalid_wt.
    waytype_t get_waytype() const override;
    // The building the parameter names, with its rotation (-1: chosen here), or null.
    const building_desc_t* get_desc(sint8& rotation) const;
    // Whether the building may stand at the height of pos (underground or surface); null if so.
    const char* check_pos(player_t* player, koord3d pos) override;
    // While dragging with the left button (buttons 1): builds on the tile under the cursor.
    const char* move(player_t* player, uint16 buttons, koord3d pos) override;
    bool move_has_effects() const override { return true; }
    // Builds at one position; null or the message.
    const char* process(player_t* player, koord3d pos);
    // Puts a marker on the surface of every square of the rectangle from start to end; the
    // markers go at the next cleanup.
    void mark_tiles(player_t* player, const koord3d& start, const koord3d& end) override;

protected:
    // A single click builds at start; a second click builds on the rectangle from start to end
    // at start's height. Messages reach only calls that are not a player's own local click.
    const char* do_work(player_t* player, const koord3d& start, const koord3d& end) override;
    uint8 is_valid_pos(player_t*, const koord3d&, const char*&, const koord3d&) override { return 2; }

private:
    // A stop building on a way of wt; type_name is the key of the new stop's name.
    const char* tool_station_aux(player_t* player, koord3d pos, const building_desc_t* desc, waytype_t wt,
                                 const char* type_name);
    // The layout of a 16-layout platform continuing the platform side of its neighbours.
    static int neighbour_layout(const grund_t* gr, ribi_t::ribi r, int layout);
    // An extension building next to a stop of the player (or of the public service).
    const char* tool_station_building_aux(player_t* player, bool extend_public_halt, koord3d pos,
                                          const building_desc_t* desc, sint8 rotation);
    // A dock on a coast slope reaching down into the water.
    const char* tool_station_dock_aux(player_t* player, koord3d pos, const building_desc_t* desc);
    // A dock on flat land reaching out into the water beside it.
    const char* tool_station_flat_dock_aux(player_t* player, koord3d pos, const building_desc_t* desc,
                                           sint8 rotation);
    // Whether the builder has every tile of the building for that layout (a turned building
    // without a turned layout has not).
    static bool can_lay(const building_desc_t* desc, int layout);
    // Whether a stop on gr must serve ships (water, a canal, or land of the water climate).
    static bool needs_dock(const grund_t* gr);
    // Re-lays the 16-layout docks on k + n and k - n so that they join the new dock's layout.
    static void join_docks(player_t* player, koord k, koord n, const building_desc_t* desc, int& layout);
};

// The stop of player alone on the square of pos, else beside the way there, else on the ring
// of squares around the b x h area from pos; unbound when there is none.
halthandle_t suche_nahe_haltestelle(player_t* player, karte_t* welt, koord3d pos, sint16 b = 1, sint16 h = 1);
