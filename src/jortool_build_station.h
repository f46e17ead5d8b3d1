// The tool that builds the stop or dock named by its default parameter ("name" or
// "name,rotation"): one per such building with a cursor skin, kept in tool_t::general_tool,
// and the one at its general tool number. Finding the building is a hash lookup; the nearby
// stop search looks at the ring around the area only.
#pragma once

#include "halthandle_t.h"
#include "jortool.h"

class building_desc_t;
class grund_t;
class karte_t;

class tool_build_station_t : public tool_t {
public:
    tool_build_station_t() : tool_t(uint16(int(TOOL_BUILD_STATION) | GENERAL_TOOL)) {}

    // Stand-in until the tools land: builds at pos at once (no dragging, no rectangle) and
    // answers the builder's message, null on success.
    const char* work(player_t* player, koord3d pos) override;
    // Water for docks, the stop's way type for stops, else invalid_wt.
    waytype_t get_waytype() const override;
    // The building the parameter names, with its rotation (-1: chosen here), or null.
    const building_desc_t* get_desc(sint8& rotation) const;
    // Whether the building may stand at the height of pos (underground or surface); null if so.
    const char* check_pos(player_t* player, koord3d pos) const;
    // Builds at one position; null or the message.
    const char* process(player_t* player, koord3d pos);

private:
    // A stop building on a way of wt; type_name is the key of the new stop's name.
    const char* tool_station_aux(player_t* player, koord3d pos, const building_desc_t* desc, waytype_t wt,
                                 const char* type_name);
    // A dock on a coast slope reaching down into the water.
    const char* tool_station_dock_aux(player_t* player, koord3d pos, const building_desc_t* desc);
};

// The stop of player alone on the square of pos, else beside the way there, else on the ring
// of squares around the b x h area from pos; unbound when there is none.
halthandle_t suche_nahe_haltestelle(player_t* player, karte_t* welt, koord3d pos, sint16 b = 1, sint16 h = 1);
