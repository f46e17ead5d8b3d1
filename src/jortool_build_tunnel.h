// The tool that builds the tunnel named by its default parameter; one per tunnel type, made by
// the tunnel registry and kept in tool_t::general_tool. Finding its tunnel is a hash lookup.
#pragma once

#include "jortool.h"

class tunnel_desc_t;

class tool_build_tunnel_t : public tool_t {
public:
    tool_build_tunnel_t() : tool_t(uint16(int(TOOL_BUILD_TUNNEL) | GENERAL_TOOL)) {}

    // Refused (false, logged) when the pak set has no tunnel of the parameter's name.
    bool init(player_t* player) override;
    // Refused without building anything when the parameter names no tunnel of the pak set.
    const char* work(player_t* player, koord3d pos) override;
    waytype_t get_waytype() const override;
    // The tunnel of the parameter's name, or null.
    const tunnel_desc_t* get_desc() const;
};
