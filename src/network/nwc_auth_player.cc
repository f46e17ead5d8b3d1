/*
 * Decides which companies a connection may act for and records it in two places: a bit set in the
 * connection's socket list slot, and the lock flags of the local player objects. On the server,
 * execute finds the sender's slot and turns away connections that have not joined; judge then
 * changes the slot and reports the resulting set. A client just copies the set it receives into
 * its lock flags. Slot 0 is the server itself, so its result goes straight to the flags.
 */
#include "network/nwc_auth_player.h"

#include <cstring>

#include "dataobj/environment.h"
#include "gui/ki_kontroll.h"
#include "jordebug.h"
#include "jorworld.h"
#include "network/network_packet.h"
#include "network/network_socket_list.h"
#include "player/jorplay.h"

// Bit i stands for company i. If companies 0 and 2 exist with digests that differ and the other
// thirteen are free or match, the set is 0x7FFF without bits 0 and 2, that is 0x7FFA.
void nwc_auth_player_t::init_player_lock_server(karte_t* welt) {
    uint16 unlocked = 0;
    for (uint8 i = 0; i < 15; i++) {
        player_t* player = welt->get_player(i);
        if (!player) {
            unlocked = (uint16)(unlocked | (1u << i));
            continue;
        }
        const bool same = player->get_password_hash() == welt->get_player_password_hash(i);
        if (same) unlocked = (uint16)(unlocked | (1u << i));
        player->set_locked(!same);
        player->set_unlock_pending(false);
    }
    if (socket_list_t::get_count() > 0) socket_list_t::get_client(0).player_unlocked = unlocked;
    dbg->message("nwc_auth_player_t::init_player_lock_server", "new = %d", (int)unlocked);
}

void nwc_auth_player_t::apply_unlocked_set(karte_t* welt, uint16 unlocked) {
    if (!welt) return;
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
    const SOCKET sender = get_sender();
    uint32 c = sender == INVALID_SOCKET ? 0 : socket_list_t::get_client_id(sender);
    // The server's own commands come without socket or on a listening slot: its slot 0.
    const bool own = sender == INVALID_SOCKET || c < socket_list_t::get_server_sockets();
    if (own) c = 0;
    // 255 marks a command that carries just a set. From a joined client it goes to judge instead,
    // which finds no company and answers with the sender's current set.
    if (!env_t::server || (own && player_nr == 255)) {
        apply_unlocked_set(welt, player_unlocked);
    } else if (c < socket_list_t::get_count() && !socket_list_t::is_playing_sender(sender) &&
               socket_list_t::get_client(c).state != socket_info_t::admin) {
        dbg->warning("nwc_auth_player_t::execute", "request of client %u that has not joined; ignored",
                     (unsigned)c);
    } else if (c < socket_list_t::get_count()) {
        judge(welt, c);
    } else {
        dbg->warning("nwc_auth_player_t::execute", "request of a connection that has left; ignored");
    }
    ki_kontroll_t::update_open_window();
    return true;
}

// The order of the tests decides what a digest means: from a sender that already holds the company
// it is the new password, otherwise a key to compare, unless the public service rule applies.
// Sending the right digest twice unlocks first and then changes nothing.
void nwc_auth_player_t::judge(karte_t* welt, uint32 c) {
    socket_info_t& slot = socket_list_t::get_client(c);
    const uint8 n = player_nr;
    player_t* company = n < 15 && welt ? welt->get_player(n) : nullptr;
    if (company) {
        const pwd_hash_t& digest = hash;
        const player_t* pub = welt->get_player(1);
        if (slot.is_player_unlocked(n) || slot.state == socket_info_t::admin) {
            dbg->message("nwc_auth_player_t::execute", "set pwd for plnr = %d", (int)n);
            if (digest != company->get_password_hash()) {
                company->access_password_hash() = digest;
                socket_list_t::unlock_player_all(n, digest.empty(), c);
            }
        } else if (slot.is_player_unlocked(1) && pub && !pub->get_password_hash().empty()) {
            // The public service may act for anybody, but only while its own access is guarded:
            // an open public company would open every other one.
            slot.unlock_player(n);
        } else if (digest == company->get_password_hash()) {
            dbg->message("nwc_auth_player_t::execute", "unlock plnr = %d at our_client_id = %d", (int)n,
                         (int)c);
            slot.unlock_player(n);
        }
    }
    // A refused request is answered too; the client reads the outcome from the bits, as player_nr
    // stays 255 in the answer.
    if (c != 0) {
        nwc_auth_player_t answer;
        answer.player_unlocked = slot.player_unlocked;
        if (!answer.send(slot.socket)) dbg->warning("nwc_auth_player_t::execute", "answer to %u failed", c);
    } else if (company) {
        company->set_locked(!slot.is_player_unlocked(n));
        // Cleared after a refusal as well, since the request has been decided either way.
        company->set_unlock_pending(false);
    }
}

void nwc_auth_player_t::rdwr() {
    network_command_t::rdwr();
    packet->rdwr(hash.hash, pwd_hash_t::size());
    packet->rdwr_byte(player_nr);
    packet->rdwr_short(player_unlocked);
}
