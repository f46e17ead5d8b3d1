/*
 * Brings every machine of a network game onto the same world by saving it, loading it back and
 * going on from the reloaded state. do_command notes the view, the active company and the unlocked
 * companies, lets do_server or do_client do the reload, and then puts the noted things back. The
 * server also sends its savegame to a joining client and resumes, while a playing client stays
 * paused and reports its step and checklist. Both read the step counter before loading and set the
 * new map counter only after it.
 */
#include "network/nwc_sync.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "display/viewport.h"
#include "jordebug.h"
#include "jorsys.h"
#include "jorworld.h"
#include "network/network.h"
#include "network/network_file_transfer.h"
#include "network/network_packet.h"
#include "network/network_socket_list.h"
#include "network/nwc_auth_player.h"
#include "network/nwc_join.h"
#include "network/nwc_nick.h"
#include "network/nwc_ready.h"
#include "player/jorplay.h"

void nwc_sync_t::rdwr() {
    network_world_command_t::rdwr();
    packet->rdwr_long(client_id);
    packet->rdwr_long(new_map_counter);
}

// The digests go to a file of their own and are cleared in memory before the save, so the savegame
// that travels to the client is written from companies without them. The digest file must stay
// until the load is over.
void nwc_sync_t::do_server(karte_t* welt, uint16& open_companies) {
    static const char* const who = "nwc_sync_t::do_command";
    char name[64];
    snprintf(name, sizeof(name), "server%d-pwdhash.sve", (int)env_t::server);
    const std::string pwd_file = network_user_file(name);
    {
        // Only this user may read the digests.
        const mode_t old_mask = umask(077);
        loadsave_t file;
        if (file.wr_open(pwd_file.c_str(), loadsave_t::zipped, "hashes", SYNC_VERSION)) {
            welt->rdwr_player_password_hashes(&file);
            if (file.close()) dbg->warning(who, "cannot write the password file");
        }
        // The mask belongs to the whole process, so it is put back before the savegame and other
        // files are created.
        umask(old_mask);
    }
    open_companies = 0;
    for (uint8 i = 0; i < 15; i++) {
        player_t* player = welt->get_player(i);
        if (!player || player->get_password_hash().empty()) {
            // An empty slot counts as open, like a company without a password. If only companies 0
            // and 1 have one, the result is 0x7FFC.
            open_companies = uint16(open_companies | (1u << i));
        } else {
            player->access_password_hash().clear();
        }
    }
    snprintf(name, sizeof(name), "server%d-network.sve", (int)env_t::server);
    const std::string game_file = network_user_file(name);
    const bool restore_UI = env_t::restore_UI;
    env_t::restore_UI = true;
    welt->save(game_file.c_str(), loadsave_t::save_mode, SYNC_VERSION, true);
    if (const char* err = network_send_file(client_id, game_file.c_str())) {
        dbg->warning(who, "send game failed with: %s", err);
    }
    // Read before the load, so that the pause call, the checklist and the ready notice all name
    // the step at which the world was saved.
    const uint32 step = welt->get_sync_steps();
    welt->load(game_file.c_str());
    env_t::restore_UI = restore_UI;
    dr_remove(pwd_file.c_str());
    welt->network_game_set_pause(false, step);
    welt->set_map_counter(new_map_counter);

    // With all bits set for no joiner, client_id fails this test and the server has merely
    // reloaded.
    if (client_id < socket_list_t::get_count()) {
        socket_info_t& info = socket_list_t::get_client(client_id);
        if (info.is_active() && info.socket != INVALID_SOCKET) {
            nwc_ready_t ready(step, welt->get_map_counter(), welt->get_checklist_at(step));
            if (ready.send(info.socket)) {
                // The client counts as playing only once the ready notice has gone out; the
                // server's record of its open companies is the mask it is then sent.
                socket_list_t::change_state(client_id, socket_info_t::playing);
                info.player_unlocked = open_companies;
                nwc_auth_player_t auth;
                auth.player_nr = 255;
                auth.player_unlocked = open_companies;
                if (!auth.send(info.socket)) dbg->warning(who, "send of NWC_AUTH_PLAYER failed");
                nwc_nick_t::server_tools(welt, client_id, nwc_nick_t::WELCOME, nullptr);
            } else {
                dbg->warning(who, "send of NWC_READY failed");
            }
        }
    }
    // Reached on each path, also after a failed send or without a joiner.
    nwc_join_t::pending_join_client = INVALID_SOCKET;
}

void nwc_sync_t::do_client(karte_t* welt) {
    char name[64];
    // The client id keeps clients that share a user directory apart: client 2 writes
    // client2-network.sve.
    snprintf(name, sizeof(name), "client%u-network.sve", (unsigned)network_get_client_id());
    const std::string game_file = network_user_file(name);
    const bool restore_UI = env_t::restore_UI;
    env_t::restore_UI = true;
    welt->save(game_file.c_str(), loadsave_t::autosave_mode, SYNC_VERSION, true);
    const uint32 step = welt->get_sync_steps();
    // A client that lags behind has already queued commands the server stamped after its own
    // reload: they belong to the reloaded world, and loading would delete them with the queue.
    const vector_tpl<network_world_command_t*> ahead = karte_t::take_queued_commands(new_map_counter);
    welt->load(game_file.c_str());
    env_t::restore_UI = restore_UI;
    for (network_world_command_t* nwc : ahead) {
        // The load may have ended the network game; the commands taken out of the queue belong to
        // this method, so it deletes them then.
        if (env_t::networkmode) {
            karte_t::command_queue_append(nwc);
        } else {
            delete nwc;
        }
    }
    welt->network_game_set_pause(true, step);
    welt->set_map_counter(new_map_counter);
    network_send_server(new nwc_ready_t(step, welt->get_map_counter(), welt->get_checklist_at(step)));
}

void nwc_sync_t::do_command(karte_t* welt) {
    dbg->warning("nwc_sync_t::do_command", "sync_steps %d", (int)sync_step);
    viewport_t* view = welt->get_viewport();
    const koord position = view ? view->get_world_position() : koord::invalid;
    const sint16 x_off = view ? view->get_x_off() : 0;
    const sint16 y_off = view ? view->get_y_off() : 0;
    const uint8 active = welt->get_active_player_nr();
    // One bit per company: with companies 0 and 1 unlocked this is 3.
    uint16 unlocked = 0;
    for (uint8 i = 0; i < 15; i++) {
        const player_t* player = welt->get_player(i);
        if (player && !player->is_locked()) unlocked = uint16(unlocked | (1u << i));
    }
    uint16 open_companies = 0;
    if (env_t::server) {
        do_server(welt, open_companies);
    } else {
        do_client(welt);
    }
    // If network mode is off after the reload, nothing noted above is put back.
    if (!env_t::networkmode) return;
    if (viewport_t* now = welt->get_viewport()) {
        // The position may be invalid, when there was no viewport before, or lie outside the
        // reloaded map.
        if (welt->is_within_limits(position)) now->change_world_position(position, x_off, y_off);
    }
    welt->switch_active_player(active, true);
    for (uint8 i = 0; i < 15; i++) {
        if (player_t* player = welt->get_player(i)) player->unlock((unlocked & (1u << i)) != 0, false);
    }
}
