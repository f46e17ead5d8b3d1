// The sign command: "x,y,z,value,r" sets the lane affinity of a one-way sign with a crossing,
// "x,y,z,value,s" the guide flag of a signal. Another company's sign (the public service may
// change any), or a malformed text, is refused and changes nothing.
#pragma once

#include "jortool.h"

class tool_change_roadsign_t : public tool_t {
public:
    static constexpr uint16 ID = 36 | SIMPLE_TOOL;

    tool_change_roadsign_t() : tool_t(ID) {}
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
