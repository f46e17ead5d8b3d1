// The raise tool: lifts grid points by a step, or drags them up to a height one above the
// point where the drag began.
#pragma once

#include "jortool_raise_lower.h"

class tool_raise_t : public tool_raise_lower_base_t {
public:
    tool_raise_t() : tool_raise_lower_base_t(uint16(int(TOOL_RAISE_LAND) | GENERAL_TOOL)) {}
    // The tool's name (and price) for the toolbar.
    const char* get_tooltip(const player_t* player) const override;
    sint16 get_drag_height(koord k) const override { return grid_height(k) + 1; }
    const char* check_pos(player_t* player, koord3d pos) override;

protected:
    int step(player_t* player, koord k, const char*& err) override;
    const char* check_limit(koord k) const override;
};
