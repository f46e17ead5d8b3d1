// A scenario rule that the server's script adds (forbid) or removes, distributed to every
// machine for the same step.
#pragma once

#include "dataobj/koord.h"
#include "network/network_world_command.h"
#include "utils/plainstring.h"

class nwc_scenario_rules_t : public network_broadcast_world_command_t {
public:
    // One rule in its wire layout.
    struct rule_t {
        uint8 type = 0;
        uint8 player_nr = 0;
        uint16 toolnr = 0;
        sint16 waytype = 0;
        koord nw = koord(0, 0);
        koord se = koord(0, 0);
        sint8 hmin = 0;
        sint8 hmax = 0;
        plainstring error;
    };

    nwc_scenario_rules_t() : network_broadcast_world_command_t(NWC_SCENARIO_RULES, 0, 0) {}
    void rdwr() override;
    const char* get_name() override { return "nwc_scenario_rules_t"; }

    rule_t rule;
    bool forbid = false;
};
