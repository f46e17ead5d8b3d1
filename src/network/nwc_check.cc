#include "network/nwc_check.h"

#include "dataobj/environment.h"
#include "network/network_packet.h"

void nwc_check_t::rdwr() {
    network_world_command_t::rdwr();
    server_checklist.rdwr(packet);
    packet->rdwr_long(server_sync_step);
    // Only the server makes checks; one arriving at a server is refused.
    if (packet->is_loading() && env_t::server) packet->failed();
}
