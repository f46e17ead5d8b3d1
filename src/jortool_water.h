// The water height tool: raises or lowers the surface of a body of water by one step over every
// square a depth-first fill reaches from the clicked one, or floods a land square up to its top.
// The fill keeps two bytes per map square for one use; it books no cost.
#pragma once

#include "jortool.h"

class tool_change_water_height_t : public tool_t {
public:
    tool_change_water_height_t() : tool_t(uint16(int(TOOL_CHANGE_WATER_HEIGHT) | GENERAL_TOOL)) {}
    // The tool's name (and price) for the toolbar.
    const char* get_tooltip(const player_t* player) const override;
    image_id get_icon(player_t* player) const override;
    // Takes the raise or lower tool's cursor; in a network game only the public service may choose it.
    bool init(player_t* player) override;
    bool is_init_network_save() const override { return true; }
    const char* work(player_t* player, koord3d pos) override;
};
