// The server's periodic proof of its state: its checklist at a sync step. A client whose own
// checklist of that step differs has lost synchronisation. Also raises a client's step barrier.
#pragma once

#include "network/checklist.h"
#include "network/network_world_command.h"

class nwc_check_t : public network_world_command_t {
public:
    nwc_check_t() = default;
    nwc_check_t(uint32 sync_step, uint32 map_counter, const checklist_t& server_checklist,
                uint32 server_sync_step)
        : network_world_command_t(NWC_CHECK, sync_step, map_counter), server_checklist(server_checklist),
          server_sync_step(server_sync_step) {}
    void rdwr() override;
    const char* get_name() override { return "nwc_check_t"; }
    bool ignore_old_events() const override { return true; }

    checklist_t server_checklist;
    uint32 server_sync_step = 0;
};
