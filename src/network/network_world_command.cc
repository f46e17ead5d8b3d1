/*
 * Ties commands to a sync step and a map, so that they wait in the world's queue for their step. A
 * broadcast command passes through the server first: it arrives with exec false, is cloned,
 * stamped with a step and sent out with exec true, and then takes the base class's path.
 */
#include "network/network_world_command.h"

#include "dataobj/environment.h"
#include "jordebug.h"
#include "jorworld.h"
#include "network/network.h"
#include "network/network_packet.h"

network_world_command_t::network_world_command_t(uint16 id, uint32 sync_step, uint32 map_counter)
    : network_command_t(id), sync_step(sync_step), map_counter(map_counter) {}

void network_world_command_t::rdwr() {
    network_command_t::rdwr();
    packet->rdwr_long(sync_step);
    packet->rdwr_long(map_counter);
}

bool network_world_command_t::execute(karte_t* welt) {
    dbg->message("network_world_command_t::execute", "do_command %d at sync_step %d world now at %d", id,
                 sync_step, welt->get_sync_steps());
    // The current step still counts: with the world at 100, step 100 is queued and 99 is late.
    if (sync_step >= welt->get_sync_steps()) {
        if (map_counter != welt->get_map_counter()) {
            dbg->warning("network_world_command_t::execute",
                         "wanted to execute(%d) from another world (mpc=%d)", id, map_counter);
            // A server drops a command for another map, while a client only logs it and queues it
            // all the same.
            if (env_t::server) return true;
        }
        karte_t::command_queue_append(this);
        // False because the queue now holds this object; the other paths return true.
        return false;
    }
    if (ignore_old_events()) return true;
    dbg->warning("network_world_command_t::execute", "wanted to execute(%d) in the past", id);
    welt->network_disconnect();
    return true;
}

void network_broadcast_world_command_t::rdwr() {
    network_world_command_t::rdwr();
    packet->rdwr_bool(exec);
    // Only the server may mark a command for execution.
    if (packet->is_loading() && env_t::server && exec) packet->failed();
}

bool network_broadcast_world_command_t::execute(karte_t* welt) {
    if (exec) return network_world_command_t::execute(welt);
    if (!env_t::server) {
        dbg->warning("network_broadcast_world_command_t::execute", "should not reach here!");
        return true;
    }
    if (map_counter != welt->get_map_counter()) {
        dbg->warning("network_broadcast_world_command_t::execute", "wanted to execute(%d) from another world",
                     id);
        return true;
    }
    if (network_broadcast_world_command_t* copy = clone(welt)) {
        copy->exec = true;
        // One step ahead, so the copy passes the lateness test while the server's world is still
        // at the current step.
        copy->sync_step = welt->get_sync_steps() + 1;
        network_send_all(copy, false, 15);
    }
    return true;
}
