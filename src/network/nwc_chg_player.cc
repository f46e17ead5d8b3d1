#include "network/nwc_chg_player.h"

#include "dataobj/environment.h"
#include "jorworld.h"
#include "network/network.h"
#include "player/jorplay.h"

bool nwc_chg_player_t::public_player_unlocked(const karte_t* welt) const {
    const player_t* pub = welt->get_public_player();
    return scripted_call || (pub && !pub->is_locked());
}

bool nwc_chg_player_t::execute(karte_t* welt) {
    if (env_t::server && !exec) {
        if (!welt->change_player_tool(cmd, player_nr, param, public_player_unlocked(welt), false))
            return true;
        sync_step = welt->get_sync_steps() + 1;
        exec = true;
        network_send_all(this, false, 15);
        return false;
    }
    return network_world_command_t::execute(welt);
}

void nwc_chg_player_t::do_command(karte_t* welt) {
    welt->change_player_tool(cmd, player_nr, param, public_player_unlocked(welt), true);
}
