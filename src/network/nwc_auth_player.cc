#include "network/nwc_auth_player.h"

#include <cstring>

#include "jordebug.h"
#include "jorworld.h"
#include "network/network_packet.h"
#include "network/network_socket_list.h"
#include "player/jorplay.h"

void nwc_auth_player_t::init_player_lock_server(karte_t* welt) {
    uint16 unlocked = 0;
    for (uint8 i = 0; i < 15; i++) {
        player_t* player = welt->get_player(i);
        if (!player) {
            unlocked = (uint16)(unlocked | (1u << i));
            continue;
        }
        const bool same = memcmp(player->get_password_hash().hash, welt->get_player_password_hash(i).hash,
                                 sizeof(pwd_hash_t::hash)) == 0;
        if (same) unlocked = (uint16)(unlocked | (1u << i));
        player->set_locked(!same);
        player->set_unlock_pending(false);
    }
    if (socket_list_t::get_count() > 0) socket_list_t::get_client(0).player_unlocked = unlocked;
    dbg->message("nwc_auth_player_t::init_player_lock_server", "new = %d", (int)unlocked);
}

void nwc_auth_player_t::rdwr() {
    network_command_t::rdwr();
    packet->rdwr(hash, sizeof(hash));
    packet->rdwr_byte(player_nr);
    packet->rdwr_short(player_unlocked);
}
