// The city growth command: "gx,y,0|1" allows or forbids the growth of the city owning the house
// at (x, y). Only the public service may send it; anything else is refused and changes nothing.
#pragma once

#include "jortool.h"

class tool_change_city_t : public tool_t {
public:
    static constexpr uint16 ID = 30 | SIMPLE_TOOL;

    tool_change_city_t() : tool_t(ID) {}
    // Runs the command of the parameter; false (the tool is not kept).
    bool init(player_t* player) override;
    // Runs the command; null when it was carried out, "" when refused (see the log).
    const char* work(player_t* player, koord3d) override;
    // Travels to every machine of a network game.
    bool is_init_network_save() const override { return false; }

private:
    // Parses and runs the parameter for player; false when refused.
    bool apply(player_t* player);
};
