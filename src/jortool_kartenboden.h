// The base of the one-click tools that act on a square's surface ground whatever the height
// of the click: the position check looks at that ground.
#pragma once

#include "jortool.h"

class kartenboden_tool_t : public tool_t {
public:
    using tool_t::tool_t;

    // "" when the square's surface ground is hidden by the underground view, else null.
    const char* check_pos(player_t*, koord3d pos) override { return check_surface(pos); }
    // The surface check of check_pos, shared with the two-click surface tools.
    static const char* check_surface(koord3d pos);
};
