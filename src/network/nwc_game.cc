/*
 * Reads or writes the announced file length after the common header.
 */
#include "network/nwc_game.h"

#include "network/network_packet.h"

void nwc_game_t::rdwr() {
    network_command_t::rdwr();
    packet->rdwr_long(len);
}
