// The transformer tool: connects a factory to the power network with a feeder at a power plant
// or a consumer elsewhere, on the surface next to the factory or, where allowed, in a tunnel
// cell of its own at the clearance below it.
#pragma once

#include "jortool.h"

class tool_transformer_t : public tool_t {
public:
    tool_transformer_t() : tool_t(uint16(int(TOOL_TRANSFORMER) | GENERAL_TOOL)) {}
    // The tool's name (and price) for the toolbar.
    const char* get_tooltip(const player_t* player) const override;
    // Both need a power line available this month.
    image_id get_icon(player_t*) const override;
    bool init(player_t*) override;
    waytype_t get_waytype() const override { return powerline_wt; }
    bool is_init_network_save() const override { return true; }
    // Refuses positions the underground view does not offer for a transformer.
    const char* check_pos(player_t* player, koord3d pos) override;
    const char* work(player_t* player, koord3d pos) override;
};
