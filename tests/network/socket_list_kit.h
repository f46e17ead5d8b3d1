// Test helper for the socket list: slots that clients left stay has_left for the whole run,
// so tests that make them put them back to inactive for the tests after them.
#pragma once

#include "network/network_socket_list.h"

namespace socket_list_kit {

inline void forget_left_clients() {
    for (uint32 i = 0; i < socket_list_t::get_count(); i++) {
        if (socket_list_t::get_client(i).state == socket_info_t::has_left) {
            socket_list_t::change_state(i, socket_info_t::inactive);
        }
    }
}

} // namespace socket_list_kit
