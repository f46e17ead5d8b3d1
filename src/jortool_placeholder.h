// The object of a general tool number whose tool class is not built yet, so that every
// number has its entry in tool_t::general_tool. It changes nothing and answers every use
// with a silent refusal.
#pragma once

#include "jortool.h"

// Stand-in until the tools land.
class tool_placeholder_t : public tool_t {
public:
    explicit tool_placeholder_t(uint16 id) : tool_t(id) {}
    const char* work(player_t*, koord3d) override { return ""; }
};
