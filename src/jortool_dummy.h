// The tool that never becomes selected: the toolbar separator and the placeholder entries of
// the menu configuration (their parameter names the group of tools to show there).
#pragma once

#include "jortool.h"

class tool_dummy_t : public tool_t {
public:
    explicit tool_dummy_t(uint16 id = 0xFFFF) : tool_t(id) {}
    bool init(player_t*) override { return false; }
    bool is_init_network_save() const override { return true; }
    bool is_work_network_save() const override { return true; }
    const char* work(player_t*, koord3d) override { return ""; }
};
