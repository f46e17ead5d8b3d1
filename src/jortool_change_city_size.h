// The city size tool: adds the parameter's number of inhabitants (negative: removes them) to the
// city nearest the click, which every city's passenger destinations then weigh anew. No cost.
#pragma once

#include "jortool_kartenboden.h"

class tool_change_city_size_t : public kartenboden_tool_t {
public:
    tool_change_city_size_t() : kartenboden_tool_t(uint16(int(TOOL_CHANGE_CITY_SIZE) | GENERAL_TOOL)) {}
    // "Shrink city" for a negative parameter, else "Grow city".
    const char* get_tooltip(const player_t* player) const override;
    bool is_init_network_save() const override { return true; }
    // Takes the lowering tool's cursor to shrink, the raising tool's to grow.
    bool init(player_t* player) override;
    const char* work(player_t* player, koord3d pos) override;
};
