// Sent both ways after a synchronisation: the step and map counter a machine is ready at,
// with its checklist there. The server keeps the map counters its clients may use.
#pragma once

#include "network/checklist.h"
#include "network/network_cmd.h"
#include "tpl/vector_tpl.h"

class nwc_ready_t : public network_command_t {
public:
    // The number of map counters the server accepts ready commands for.
    static constexpr uint32 MAP_COUNTERS = 7;

    nwc_ready_t() : network_command_t(NWC_READY) {}
    nwc_ready_t(uint32 sync_step, uint32 map_counter, const checklist_t& checklist)
        : network_command_t(NWC_READY), sync_step(sync_step), map_counter(map_counter), checklist(checklist) {
    }
    void rdwr() override;
    // On a client: resumes at sync_step when the map counter is its own, else leaves network
    // play. On the server: removes a client whose checklist or map counter does not fit,
    // echoes the others.
    bool execute(karte_t* welt) override;
    const char* get_name() override { return "nwc_ready_t"; }

    // Puts a map counter the clients may use in front; the oldest of seven goes.
    static void append_map_counter(uint32 map_counter);
    // Forgets the clients' map counters.
    static void clear_map_counters();
    static const vector_tpl<uint32>& get_map_counters() { return all_map_counters; }

    uint32 sync_step = 0;
    uint32 map_counter = 0;
    checklist_t checklist;

private:
    static vector_tpl<uint32> all_map_counters;
};
