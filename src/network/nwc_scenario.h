// Scenario queries and results between server and clients: what is asked, the companies
// that won and lost (masks), the script function asked for and its result text.
#pragma once

#include "network/network_cmd.h"
#include "utils/plainstring.h"

class nwc_scenario_t : public network_command_t {
public:
    nwc_scenario_t() : network_command_t(NWC_SCENARIO) {}
    void rdwr() override;
    const char* get_name() override { return "nwc_scenario_t"; }

    uint16 what = 0;
    uint16 won = 0;
    uint16 lost = 0;
    plainstring function;
    plainstring result;
};
