// The fill-trees tool: scatters single trees over the whole map when chosen, at the density of
// its parameter. It exists only while tree kinds are registered and books no cost.
#pragma once

#include "jortool.h"

class tool_fill_trees_t : public tool_t {
public:
    enum { TOOL_FILL_TREES = 18 };
    tool_fill_trees_t() : tool_t(uint16(int(TOOL_FILL_TREES) | SIMPLE_TOOL)) {}
    // The tool's name (and price) for the toolbar.
    const char* get_tooltip(const player_t* player) const override;
    image_id get_icon(player_t*) const override;
    // Planting changes the world: every machine of a network game runs it at the same step.
    bool is_init_network_save() const override { return false; }
    // Plants at once; never stays selected.
    bool init(player_t*) override;
};
