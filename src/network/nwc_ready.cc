#include "network/nwc_ready.h"

#include "network/network_packet.h"

vector_tpl<uint32> nwc_ready_t::all_map_counters;

void nwc_ready_t::rdwr() {
    network_command_t::rdwr();
    packet->rdwr_long(sync_step);
    packet->rdwr_long(map_counter);
    checklist.rdwr(packet);
}

void nwc_ready_t::append_map_counter(uint32 map_counter) {
    all_map_counters.append_unique(map_counter);
}

void nwc_ready_t::clear_map_counters() {
    all_map_counters.clear();
}
