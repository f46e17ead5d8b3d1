#include "network/nwc_join.h"

#include "network/network_packet.h"

SOCKET nwc_join_t::pending_join_client = INVALID_SOCKET;

void nwc_join_t::rdwr() {
    nwc_nick_t::rdwr();
    packet->rdwr_long(client_id);
    packet->rdwr_byte(answer);
}
