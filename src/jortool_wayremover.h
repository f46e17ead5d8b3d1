// The way remover: removes the way of the parameter's way type ("%i") with everything on it
// along the connected route between two clicks (one tile: click it twice), keeping side
// branches. The route is the vehicle route search of a test vehicle of that way type.
#pragma once

#include "jortool_two_click.h"

class route_t;

class tool_wayremover_t : public two_click_tool_t {
public:
    tool_wayremover_t() : two_click_tool_t(uint16(int(TOOL_WAYREMOVER) | GENERAL_TOOL)) {}

    // The parameter as a number; invalid_wt without one.
    waytype_t get_waytype() const override;
    // Stand-in until the tools land: the route between start and end that may be removed
    // (every object on it deletable by player); false with calc_route_error set otherwise.
    bool calc_route(route_t& route, player_t* player, const koord3d& start, const koord3d& end);

    // The refusal of the last route check, null when none.
    const char* calc_route_error = nullptr;

protected:
    const char* do_work(player_t* player, const koord3d& start, const koord3d& end) override;
    uint8 is_valid_pos(player_t* player, const koord3d& pos, const char*& error,
                       const koord3d& start) override;
};

// The route a test vehicle of wt finds from start to end (start alone when they are equal and
// start has such a way); false when there is none.
bool tool_route_for_waytype(route_t& route, player_t* player, waytype_t wt, const koord3d& start,
                            const koord3d& end);
