// One slot of the socket list: a connection's socket, state, nickname and the companies its
// player may act for. A plain record; the socket list owns and reuses the slots.
#pragma once

#include <string>

#include "jortypes.h"
#include "network/network_socket.h"

class socket_info_t {
public:
    enum { inactive = 0, server = 1, connected = 2, playing = 3, has_left = 4, admin = 5 };

    bool is_active() const { return state != inactive; }
    bool is_player_unlocked(uint8 n) const { return n < 16 && (player_unlocked & (1u << n)) != 0; }
    void unlock_player(uint8 n) {
        if (n < 16) player_unlocked = (uint16)(player_unlocked | (1u << n));
    }
    void lock_player(uint8 n) {
        if (n < 16) player_unlocked = (uint16)(player_unlocked & ~(1u << n));
    }
    // Closes the socket and empties the slot.
    void reset();

    std::string nickname;
    uint32 ip = 0;
    uint8 state = inactive;
    SOCKET socket = INVALID_SOCKET;
    uint16 player_unlocked = 0;
};
