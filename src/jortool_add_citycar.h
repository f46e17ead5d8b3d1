// The city car tool: puts a city car (100 with Shift) on a straight or bent road square that
// carries none yet. No cost.
#pragma once

#include "jortool_kartenboden.h"

class tool_add_citycar_t : public kartenboden_tool_t {
public:
    tool_add_citycar_t() : kartenboden_tool_t(uint16(int(TOOL_ADD_CITYCAR) | GENERAL_TOOL)) {}
    const char* get_tooltip(const player_t* player) const override;
    bool is_init_network_save() const override { return true; }
    const char* work(player_t* player, koord3d pos) override;
};
