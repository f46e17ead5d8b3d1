// The server's frame notice: clients may run up to its sync step.
#pragma once

#include "network/network_world_command.h"

class nwc_step_t : public network_world_command_t {
public:
    nwc_step_t() = default;
    nwc_step_t(uint32 sync_step, uint32 map_counter)
        : network_world_command_t(NWC_STEP, sync_step, map_counter) {}
    const char* get_name() override { return "nwc_step_t"; }
};
