#include "network/nwc_chg_player.h"

#include "jorworld.h"
#include "network/network_packet.h"
#include "player/jorplay.h"

vector_tpl<connection_info_t> nwc_chg_player_t::company_active_clients[15];

bool nwc_chg_player_t::public_player_unlocked(const karte_t* welt) const {
    const player_t* pub = welt->get_public_player();
    return scripted_call || (pub && !pub->is_locked());
}

void nwc_chg_player_t::rdwr() {
    network_broadcast_world_command_t::rdwr();
    packet->rdwr_byte(cmd);
    packet->rdwr_byte(player_nr);
    packet->rdwr_short(param);
    packet->rdwr_bool(scripted_call);
}

network_broadcast_world_command_t* nwc_chg_player_t::clone(karte_t* welt) {
    if (!welt->change_player_tool(cmd, player_nr, param, public_player_unlocked(welt), false)) return nullptr;
    return new nwc_chg_player_t(sync_step, map_counter, cmd, player_nr, param, scripted_call);
}

void nwc_chg_player_t::do_command(karte_t* welt) {
    welt->change_player_tool(cmd, player_nr, param, public_player_unlocked(welt), true);
}
