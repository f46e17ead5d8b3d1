// The tool that hands a stop with its ways to the public service, joining an adjacent public
// stop, or with Shift or Ctrl takes a public stop over for the player.
#pragma once

#include "jortool.h"

class tool_make_stop_public_t : public tool_t {
public:
    tool_make_stop_public_t() : tool_t(uint16(int(TOOL_MAKE_STOP_PUBLIC) | GENERAL_TOOL)) {}

    // Both clear the static tooltip.
    bool init(player_t* player) override;
    bool exit(player_t* player) override;
    // The price in months of maintenance.
    const char* get_tooltip(const player_t*) const override;
    // While dragging: works on the tile under the cursor (through the server in network games).
    const char* move(player_t* player, uint16 buttons, koord3d pos) override;
    bool move_has_effects() const override { return true; }
    const char* work(player_t* player, koord3d pos) override;
};
