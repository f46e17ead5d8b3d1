// The server's order to every machine to save, reload and resynchronise at a step, for a
// joining client (or all bits set for none), with the new map counter of the game state.
#pragma once

#include "network/network_world_command.h"

class nwc_sync_t : public network_world_command_t {
public:
    nwc_sync_t() = default;
    nwc_sync_t(uint32 sync_step, uint32 map_counter, uint32 client_id, uint32 new_map_counter)
        : network_world_command_t(NWC_SYNC, sync_step, map_counter), client_id(client_id),
          new_map_counter(new_map_counter) {}
    void rdwr() override;
    const char* get_name() override { return "nwc_sync_t"; }

    uint32 client_id = 0xFFFFFFFFu;
    uint32 new_map_counter = 0;
};
