// The way remover: removes the way of the parameter's way type ("%i") with everything on it
// along the connected route between two clicks (one tile: click it twice), keeping side
// branches; whole bridges go when the route passes one of their ends. The route is the vehicle
// route search of a test driver of that way type.
#pragma once

#include "jortool_two_click.h"

class route_t;

class tool_wayremover_t : public two_click_tool_t {
public:
    tool_wayremover_t() : two_click_tool_t(uint16(int(TOOL_WAYREMOVER) | GENERAL_TOOL)) {}

    // The parameter as a number; invalid_wt without one.
    waytype_t get_waytype() const override;
    image_id get_icon(player_t* player) const override;
    // "remove roads" and the like; null for a waytype without such a text.
    const char* get_tooltip(const player_t* player) const;
    // The connected route between start and end whose every object player may delete; false
    // with calc_route_error set (or null) otherwise.
    bool calc_route(route_t& route, player_t* player, const koord3d& start, const koord3d& end);

    // The refusal of the last route check, null when none.
    const char* calc_route_error = nullptr;

protected:
    void mark_tiles(player_t* player, const koord3d& start, const koord3d& end) override;
    const char* do_work(player_t* player, const koord3d& start, const koord3d& end) override;
    uint8 is_valid_pos(player_t* player, const koord3d& pos, const char*& error,
                       const koord3d& start) override;
};

// The route the test driver of wt (power lines: an electron; else a 500 km/h test vehicle of
// wt, trams as tracks; in a scripted scenario narrowed for tool) finds from start to end;
// start alone when they are equal and start has such a way. False when there is none.
// vehicle_wt, when given, is the test vehicle's own waytype (a tram enters tram depots).
bool tool_route_for_waytype(route_t& route, player_t* player, waytype_t wt, const koord3d& start,
                            const koord3d& end, const tool_t* tool, waytype_t vehicle_wt = invalid_wt);
