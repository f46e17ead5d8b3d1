// The city founding tool: a new town of the public service on natural flat land, sized from the
// settings' mean citizen count; the acting company pays cst_found_city.
#pragma once

#include "jortool_kartenboden.h"

class tool_add_city_t : public kartenboden_tool_t {
public:
    tool_add_city_t() : kartenboden_tool_t(uint16(int(TOOL_ADD_CITY) | GENERAL_TOOL)) {}
    // The tool's name and the founding price.
    const char* get_tooltip(const player_t* player) const override;
    bool is_init_network_save() const override { return true; }
    const char* work(player_t* player, koord3d pos) override;
};
