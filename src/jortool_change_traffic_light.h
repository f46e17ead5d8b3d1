// The traffic light command: "x,y,z,field,value" sets a phase length (fields 0 and 1), the
// offset (2) or the open direction (3) of a traffic light or private-road sign the acting company
// may change; a malformed text or another company's sign is refused and nothing changes.
#pragma once

#include "jortool.h"

class tool_change_traffic_light_t : public tool_t {
public:
    static constexpr uint16 ID = 29 | SIMPLE_TOOL;

    tool_change_traffic_light_t() : tool_t(ID) {}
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
