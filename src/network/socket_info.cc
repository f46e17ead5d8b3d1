#include "network/socket_info.h"

void socket_info_t::reset() {
    network_close_socket(socket);
    socket = INVALID_SOCKET;
    state = inactive;
    player_unlocked = 0;
    nickname.clear();
    ip = 0;
}
