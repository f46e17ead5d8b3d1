// The house purchase tool: a company buys every part of a city building it may act on, taking
// over level x maint_building of monthly maintenance a part and paying the same amount once.
#pragma once

#include "jortool_kartenboden.h"

class tool_buy_house_t : public kartenboden_tool_t {
public:
    tool_buy_house_t() : kartenboden_tool_t(uint16(int(TOOL_BUY_HOUSE) | GENERAL_TOOL)) {}
    const char* get_tooltip(const player_t* player) const override;
    bool is_init_network_save() const override { return true; }
    const char* work(player_t* player, koord3d pos) override;
};
