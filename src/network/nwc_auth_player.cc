#include "network/nwc_auth_player.h"

#include <cstring>

#include "dataobj/environment.h"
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

void nwc_auth_player_t::apply_unlocked_set(karte_t* welt, uint16 unlocked) {
    for (uint8 i = 0; i < 15; i++) {
        if (player_t* player = welt->get_player(i)) {
            player->set_locked((unlocked & (1u << i)) == 0);
            player->set_unlock_pending(false);
        }
    }
}

bool nwc_auth_player_t::execute(karte_t* welt) {
    dbg->message("nwc_auth_player_t::execute", "plnr = %d  unlock = %d  our_client_id = %d", (int)player_nr,
                 (int)player_unlocked, (int)our_client_id);
    const bool own_answer = env_t::server && get_sender() == INVALID_SOCKET && player_nr == 255;
    if (!env_t::server || own_answer) apply_unlocked_set(welt, player_unlocked);
    return true;
}

void nwc_auth_player_t::rdwr() {
    network_command_t::rdwr();
    packet->rdwr(hash, sizeof(hash));
    packet->rdwr_byte(player_nr);
    packet->rdwr_short(player_unlocked);
}
