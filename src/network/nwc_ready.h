// Sent both ways after a synchronisation: the step and map counter a machine is ready at,
// with its checklist there. The server keeps the map counters its clients may use.
#pragma once

#include "network/checklist.h"
#include "network/network_cmd.h"
#include "tpl/vector_tpl.h"

class nwc_ready_t : public network_command_t {
public:
    nwc_ready_t() : network_command_t(NWC_READY) {}
    nwc_ready_t(uint32 sync_step, uint32 map_counter, const checklist_t& checklist)
        : network_command_t(NWC_READY), sync_step(sync_step), map_counter(map_counter), checklist(checklist) {
    }
    void rdwr() override;
    const char* get_name() override { return "nwc_ready_t"; }

    // Records a map counter the clients may use.
    static void append_map_counter(uint32 map_counter);
    // Forgets the clients' map counters.
    static void clear_map_counters();

    uint32 sync_step = 0;
    uint32 map_counter = 0;
    checklist_t checklist;

private:
    static vector_tpl<uint32> all_map_counters;
};
