// The climate tool: sets the climate of one square or a rectangle; the water climate floods low
// flat land in a hollow, another climate drains a shallow water square first.
#pragma once

#include "jortool_two_click.h"

class tool_set_climate_t : public two_click_tool_t {
public:
    tool_set_climate_t() : two_click_tool_t(uint16(int(TOOL_SET_CLIMATE) | GENERAL_TOOL)) {}
    // The tool's name (and price) for the toolbar.
    const char* get_tooltip(const player_t* player) const override;
    bool is_init_network_save() const override { return true; }
    // A marker on the surface ground of every square of the rectangle.
    void mark_tiles(player_t* player, const koord3d& start, const koord3d& end) override;

protected:
    // Other companies act square by square in a network game.
    uint8 is_valid_pos(player_t* player, const koord3d& pos, const char*& error,
                       const koord3d& start) override;
    const char* do_work(player_t* player, const koord3d& start, const koord3d& end) override;
};
