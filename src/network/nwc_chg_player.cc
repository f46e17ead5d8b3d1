#include "network/nwc_chg_player.h"

#include "dataobj/environment.h"
#include "gui/ki_kontroll.h"
#include "jordebug.h"
#include "jorworld.h"
#include "network/network_packet.h"
#include "network/network_socket_list.h"
#include "player/jorplay.h"

connection_info_t* nwc_chg_player_t::company_creator[15] = {};
vector_tpl<connection_info_t> nwc_chg_player_t::company_active_clients[15];

nwc_chg_player_t::~nwc_chg_player_t() {
    delete pending_company_creator;
}

void nwc_chg_player_t::company_removed(uint8 nr) {
    if (nr >= 15) return;
    delete company_creator[nr];
    company_creator[nr] = nullptr;
    company_active_clients[nr].clear();
}

void nwc_chg_player_t::forget_all() {
    for (uint8 i = 0; i < 15; i++) company_removed(i);
}

void nwc_chg_player_t::rdwr() {
    network_broadcast_world_command_t::rdwr();
    packet->rdwr_byte(cmd);
    packet->rdwr_byte(player_nr);
    packet->rdwr_short(param);
    packet->rdwr_bool(scripted_call);
}

network_broadcast_world_command_t* nwc_chg_player_t::clone(karte_t* welt) {
    const SOCKET sender = get_sender();
    uint32 c = sender == INVALID_SOCKET ? 0 : socket_list_t::get_client_id(sender);
    if (c >= socket_list_t::get_count() && sender != INVALID_SOCKET) return nullptr;
    if (!socket_list_t::is_playing_sender(sender)) {
        dbg->warning("nwc_chg_player_t::clone", "client %u has not joined; ignored", c);
        return nullptr;
    }
    // The server's own requests act as its slot 0, whichever listening slot they name.
    const bool own = sender == INVALID_SOCKET || c < socket_list_t::get_server_sockets();
    if (own) c = 0;
    if (!own) scripted_call = false;
    const socket_info_t* slot = c < socket_list_t::get_count() ? &socket_list_t::get_client(c) : nullptr;
    bool public_right = scripted_call;
    if (slot) {
        public_right = public_right || slot->is_player_unlocked(1);
    } else {
        // A server outside a network game has no slot of its own: the local lock decides.
        const player_t* pub = welt->get_player(1);
        public_right = public_right || (pub && !pub->is_locked());
    }
    // Removing somebody else's company needs that company's key, or the public service while a
    // password guards it, as an open public service is every client's; the server's own requests
    // (the administration service's) pass.
    const player_t* pub = welt->get_public_player();
    const bool guarded_public = public_right && pub && !pub->get_password_hash().empty();
    if (cmd == karte_t::delete_player && !own && !guarded_public && !slot->is_player_unlocked(player_nr)) {
        dbg->warning("nwc_chg_player_t::clone", "client %u may not remove company %u", c,
                     (unsigned)player_nr);
        return nullptr;
    }
    if (!welt->change_player_tool(cmd, player_nr, param, public_right, false)) return nullptr;
    auto* copy = new nwc_chg_player_t(sync_step, map_counter, cmd, player_nr, param, false);
    if (cmd == karte_t::new_player && slot) {
        copy->pending_company_creator = new connection_info_t(*slot);
        dbg->warning("nwc_chg_player_t::clone", "pending_company_creator for %d is set to %s/%s",
                     (int)player_nr, slot->address.get_str(), slot->nickname ? slot->nickname.c_str() : "");
    }
    return copy;
}

void nwc_chg_player_t::do_command(karte_t* welt) {
    welt->change_player_tool(cmd, player_nr, param, true, true);
    if (player_nr >= 15) return;
    if (env_t::server && cmd == karte_t::new_player) {
        delete company_creator[player_nr];
        company_creator[player_nr] = pending_company_creator;
        pending_company_creator = nullptr;
        if (const connection_info_t* creator = company_creator[player_nr]) {
            dbg->warning("nwc_chg_player_t::do_command", "company_creator for %d is set to %s/%s",
                         (int)player_nr, creator->address.get_str(),
                         creator->nickname ? creator->nickname.c_str() : "");
        }
    }
    if (cmd == karte_t::new_player || cmd == karte_t::delete_player) {
        // A new company has no password, and a removed one's number is free for anybody.
        socket_list_t::unlock_player_all(player_nr, true, socket_list_t::get_count());
        ki_kontroll_t::update_open_window();
    }
}
