// A scenario rule that the server's script adds (forbid) or removes, distributed to every
// machine for the same step; only the server's own requests are accepted.
#pragma once

#include "dataobj/koord.h"
#include "network/network_world_command.h"
#include "utils/plainstring.h"

class scenario_rule_t;

class nwc_scenario_rules_t : public network_broadcast_world_command_t {
public:
    // One rule in its wire layout.
    struct rule_t {
        uint8 type = 1;
        uint8 player_nr = 255;
        uint16 toolnr = 0;
        sint16 waytype = -1;
        koord nw = koord::invalid;
        koord se = koord::invalid;
        sint8 hmin = -128;
        sint8 hmax = 127;
        plainstring error;
    };

    nwc_scenario_rules_t() : network_broadcast_world_command_t(NWC_SCENARIO_RULES, 0, 0) {}
    nwc_scenario_rules_t(uint32 sync_step, uint32 map_counter)
        : network_broadcast_world_command_t(NWC_SCENARIO_RULES, sync_step, map_counter) {}
    void rdwr() override;
    // Applies the rule change to this machine's scenario.
    void do_command(karte_t* welt) override;
    // Refuses requests from clients; else a copy to distribute.
    network_broadcast_world_command_t* clone(karte_t* welt) override;
    const char* get_name() override { return "nwc_scenario_rules_t"; }

    void set_rule(const scenario_rule_t& r);
    // The rule as the scenario keeps it (new, owned by the caller).
    scenario_rule_t* make_rule() const;

    rule_t rule;
    bool forbid = true;
};
