// The single factory tool: one factory (the parameter's or a random end consumer) without its
// suppliers at the clicked site, for the public service; the acting company pays one founding
// cost.
#pragma once

#include "jortool_factory_builder.h"

class tool_build_factory_t : public tool_factory_builder_t {
public:
    tool_build_factory_t() : tool_factory_builder_t(uint16(int(TOOL_BUILD_FACTORY) | GENERAL_TOOL)) {}
    const char* get_tooltip(const player_t* player) const override;
    const char* work(player_t* player, koord3d pos) override;
};
