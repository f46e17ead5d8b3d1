// The tool that builds the bridge named by its default parameter; one per bridge type, made by
// the bridge registry and kept in tool_t::general_tool. Finding its bridge is a hash lookup.
#pragma once

#include "jortool.h"

class bridge_desc_t;

class tool_build_bridge_t : public tool_t {
public:
    tool_build_bridge_t() : tool_t(uint16(int(TOOL_BUILD_BRIDGE) | GENERAL_TOOL)) {}

    // Refused (false, logged) when the pak set has no bridge of the parameter's name.
    bool init(player_t* player) override;
    // Refused without building anything when the parameter names no bridge of the pak set.
    const char* work(player_t* player, koord3d pos) override;
    waytype_t get_waytype() const override;
    // The bridge of the parameter's name, or null.
    const bridge_desc_t* get_desc() const;
};
