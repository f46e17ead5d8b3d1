#include "network/nwc_scenario_rules.h"

#include "network/network_packet.h"

void nwc_scenario_rules_t::rdwr() {
    network_broadcast_world_command_t::rdwr();
    packet->rdwr_byte(rule.type);
    packet->rdwr_byte(rule.player_nr);
    packet->rdwr_short(rule.toolnr);
    packet->rdwr_short(rule.waytype);
    packet->rdwr_short(rule.nw.x);
    packet->rdwr_short(rule.nw.y);
    packet->rdwr_short(rule.se.x);
    packet->rdwr_short(rule.se.y);
    packet->rdwr_byte(rule.hmin);
    packet->rdwr_byte(rule.hmax);
    packet->rdwr_str(rule.error);
    packet->rdwr_bool(forbid);
}
