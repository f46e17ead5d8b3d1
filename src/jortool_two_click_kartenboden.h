// The base of the two-click tools that act on surface grounds: the position check looks at the
// square's surface ground, and by default every position may start or end the action, which
// is the tool's work at the end.
#pragma once

#include "jortool_kartenboden.h"
#include "jortool_two_click.h"

class two_click_kartenboden_tool_t : public two_click_tool_t {
public:
    using two_click_tool_t::two_click_tool_t;

    const char* check_pos(player_t*, koord3d pos) override { return kartenboden_tool_t::check_surface(pos); }

protected:
    uint8 is_valid_pos(player_t*, const koord3d&, const char*&, const koord3d&) override { return 2; }
    void mark_tiles(player_t*, const koord3d&, const koord3d&) override {}
    // Derived tools that keep this must give work their own body, else the two call each other.
    const char* do_work(player_t* player, const koord3d&, const koord3d& end) override {
        return work(player, end);
    }
};
