#include "network/nwc_sync.h"

#include "network/network_packet.h"

void nwc_sync_t::rdwr() {
    network_world_command_t::rdwr();
    packet->rdwr_long(client_id);
    packet->rdwr_long(new_map_counter);
}
