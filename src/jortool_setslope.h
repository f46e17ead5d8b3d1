// The slope tools: give one tile an artificial slope or height, or restore the slope its grid
// corners give; they also turn land into water and back, and tilt a way's end into a ramp.
// Both run one routine; every check comes before the first change.
#pragma once

#include "jortool.h"

class tool_setslope_t : public tool_t {
public:
    // Codes beyond the slope values: the whole tile a step up or down, or its natural slope.
    enum { ALL_UP_SLOPE = 82, ALL_DOWN_SLOPE = 83, RESTORE_SLOPE = 84 };

    tool_setslope_t() : tool_t(uint16(int(TOOL_SETSLOPE) | GENERAL_TOOL)) {}
    // The tool's name (and price) for the toolbar.
    const char* get_tooltip(const player_t* player) const override;
    bool is_init_network_save() const override { return true; }
    const char* work(player_t* player, koord3d pos) override;
    // Refuses positions without a ground at their height, and land in the full underground view.
    const char* check_pos(player_t* player, koord3d pos) override;
    // Sets the tile at pos to the slope code; null when something changed.
    static const char* tool_set_slope_work(player_t* player, koord3d pos, int new_slope);
    // The slope value of a code in this world, or a code of 82 to 84; -1 for no slope.
    static int translate_code(int code);
};
