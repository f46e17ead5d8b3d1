// The restore tool: gives a tile back the slope and height its grid corners give, through the
// slope tool's routine.
#pragma once

#include "jortool_setslope.h"

class tool_restoreslope_t : public tool_t {
public:
    tool_restoreslope_t() : tool_t(uint16(int(TOOL_RESTORESLOPE) | GENERAL_TOOL)) {}
    bool is_init_network_save() const override { return true; }
    // The tool's name and price for the toolbar.
    const char* get_tooltip(const player_t* player) const override;
    const char* work(player_t* player, koord3d pos) override {
        return tool_setslope_t::tool_set_slope_work(player, pos, tool_setslope_t::RESTORE_SLOPE);
    }
};
