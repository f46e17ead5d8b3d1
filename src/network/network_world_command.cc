#include "network/network_world_command.h"

#include "jorworld.h"

bool network_world_command_t::execute(karte_t* welt) {
    if (sync_step < welt->get_sync_steps()) return true;
    karte_t::command_queue_append(this);
    return false;
}
