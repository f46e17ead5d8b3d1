#include "network/nwc_chat.h"

#include "network/network_packet.h"

void nwc_chat_t::rdwr() {
    network_command_t::rdwr();
    packet->rdwr_str(message);
    packet->rdwr_byte(player_nr);
    packet->rdwr_str(clientname);
    packet->rdwr_str(destination);
}
