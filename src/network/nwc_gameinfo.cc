#include "network/nwc_gameinfo.h"

#include "network/network_packet.h"

void nwc_gameinfo_t::rdwr() {
    network_command_t::rdwr();
    packet->rdwr_long(len);
}
