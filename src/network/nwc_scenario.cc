#include "network/nwc_scenario.h"

#include "network/network_packet.h"

void nwc_scenario_t::rdwr() {
    network_command_t::rdwr();
    packet->rdwr_short(what);
    packet->rdwr_short(won);
    packet->rdwr_short(lost);
    packet->rdwr_str(function);
    packet->rdwr_str(result);
}
