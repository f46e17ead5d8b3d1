// The rotation tool: turns a building to its next layout (two on for an oblong one with four
// or more), checking every square of the footprint first; no cost.
#pragma once

#include "jortool.h"

class tool_rotate_building_t : public tool_t {
public:
    tool_rotate_building_t() : tool_t(uint16(int(TOOL_ROTATE_BUILDING) | GENERAL_TOOL)) {}
    const char* get_tooltip(const player_t* player) const override;
    bool is_init_network_save() const override { return true; }
    const char* work(player_t* player, koord3d pos) override;
};
