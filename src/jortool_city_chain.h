// The city chain tool: an end consumer with its whole supply chain, built in its first layout
// where the factory builder finds room, for the public service. Its tooltip key is the single
// factory tool's.
#pragma once

#include "jortool_factory_builder.h"

class tool_city_chain_t : public tool_factory_builder_t {
public:
    tool_city_chain_t() : tool_factory_builder_t(uint16(int(TOOL_CITY_CHAIN) | GENERAL_TOOL)) {}
    const char* get_tooltip(const player_t* player) const override;
    const char* work(player_t* player, koord3d pos) override;
};
