// The land chain tool: an end consumer (the parameter's or a random one) with its whole supply
// chain at the clicked site, for the public service; the acting company pays a founding cost
// per factory built.
#pragma once

#include "jortool_factory_builder.h"

class tool_build_land_chain_t : public tool_factory_builder_t {
public:
    tool_build_land_chain_t() : tool_factory_builder_t(uint16(int(TOOL_BUILD_LAND_CHAIN) | GENERAL_TOOL)) {}
    const char* get_tooltip(const player_t* player) const override;
    const char* work(player_t* player, koord3d pos) override;
};
