/*
 * Decides whether a machine may go on after a synchronisation. A client resumes if the map counter
 * is its world's own; the server tests the client's checklist first, then looks for its map
 * counter in all_map_counters, and echoes the command if both fit. append_map_counter must have
 * entered a counter before a client reports ready with it.
 */
#include "network/nwc_ready.h"

#include "dataobj/environment.h"
#include "jordebug.h"
#include "jorworld.h"
#include "network/network_packet.h"
#include "network/network_socket_list.h"
#include "utils/cbuffer.h"

vector_tpl<uint32> nwc_ready_t::all_map_counters(MAP_COUNTERS);

void nwc_ready_t::rdwr() {
    network_command_t::rdwr();
    packet->rdwr_long(sync_step);
    packet->rdwr_long(map_counter);
    checklist.rdwr(packet);
}

void nwc_ready_t::append_map_counter(uint32 map_counter) {
    // New counters go in at index 0, so with seven held the one at index 6 is the oldest.
    if (all_map_counters.get_count() >= MAP_COUNTERS)
        all_map_counters.remove_at(all_map_counters.get_count() - 1);
    all_map_counters.insert_at(0, map_counter);
}

void nwc_ready_t::clear_map_counters() {
    all_map_counters.clear();
}

bool nwc_ready_t::execute(karte_t* welt) {
    static const char* const who = "nwc_ready_t::execute";
    if (!env_t::server) {
        dbg->warning(who, "set sync_step=%d where map_counter=%d", (int)sync_step, (int)map_counter);
        if (map_counter == welt->get_map_counter()) {
            welt->network_game_set_pause(false, sync_step);
            welt->set_checklist_at(sync_step, checklist);
        } else {
            welt->network_disconnect();
            dbg->warning(who, "disconnecting due to map counter mismatch");
        }
        return true;
    }
    const SOCKET sender = get_sender();
    // Only recent steps are compared: with the server at step 1000, steps from 937 on are checked,
    // and for step 936 the map counter alone decides.
    if (sync_step + 64 > welt->get_sync_steps()) {
        const checklist_t& mine = welt->get_checklist_at(sync_step);
        if (mine != checklist) {
            cbuffer_t buf;
            mine.print(buf, "server");
            checklist.print(buf, "client");
            socket_list_t::remove_client(sender);
            dbg->warning(who, "disconnect client due to checklist mismatch : sync_step=%u %s",
                         (unsigned)sync_step, buf.get_str());
            return true;
        }
    }
    if (all_map_counters.is_contained(map_counter)) {
        // The echo repeats the client's own step and counter, so the client accepts it while its
        // world still has that counter.
        nwc_ready_t echo(sync_step, map_counter, checklist);
        if (!echo.send(sender)) dbg->warning(who, "send of NWC_READY failed");
    } else {
        socket_list_t::remove_client(sender);
        dbg->warning(who, "disconnect client id=%u due to invalid map counter", (unsigned)our_client_id);
    }
    return true;
}
