/*
 * Carries one scenario rule change from the server to every machine. set_rule flattens a
 * scenario_rule_t into the plain fields of rule, rdwr moves them over the network, and make_rule
 * builds a rule object again when do_command hands it to the scenario. clone decides beforehand
 * whether a request is distributed at all.
 */
#include "network/nwc_scenario_rules.h"

#include "dataobj/scenario.h"
#include "jordebug.h"
#include "jorworld.h"
#include "network/network_packet.h"
#include "network/network_socket_list.h"

void nwc_scenario_rules_t::rdwr() {
    // The order of these calls is the wire layout for both reading and writing, and the base
    // class's fields come first.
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

void nwc_scenario_rules_t::set_rule(const scenario_rule_t& r) {
    rule.type = r.type;
    rule.player_nr = r.player_nr;
    rule.toolnr = r.toolnr;
    rule.waytype = r.waytype;
    rule.nw = r.pos_nw;
    rule.se = r.pos_se;
    rule.hmin = r.hmin;
    rule.hmax = r.hmax;
    rule.error = r.error;
}

scenario_rule_t* nwc_scenario_rules_t::make_rule() const {
    scenario_rule_t* r;
    // A type other than forbid_tool_rect becomes forbid_tool and loses its corners and heights,
    // which is why do_command checks the type first.
    if (rule.type == scenario_rule_t::forbid_tool_rect) {
        r = new scenario_rule_t(rule.player_nr, rule.toolnr, rule.waytype, rule.nw, rule.se, rule.hmin,
                                rule.hmax);
    } else {
        r = new scenario_rule_t(scenario_rule_t::forbid_tool, rule.player_nr, rule.toolnr, rule.waytype);
    }
    r->error = rule.error;
    return r;
}

void nwc_scenario_rules_t::do_command(karte_t* welt) {
    scenario_t* scen = welt ? welt->get_scenario() : nullptr;
    if (!scen) return;
    // Player numbers 0 to 15 pass. The default 255 is refused, so a command whose rule was not
    // filled in changes nothing.
    if ((rule.type != scenario_rule_t::forbid_tool && rule.type != scenario_rule_t::forbid_tool_rect) ||
        rule.player_nr > 15) {
        dbg->warning("nwc_scenario_rules_t::do_command", "refused a rule of type %d for player %d",
                     (int)rule.type, (int)rule.player_nr);
        return;
    }
    scen->intern_forbid(make_rule(), forbid);
}

network_broadcast_world_command_t* nwc_scenario_rules_t::clone(karte_t*) {
    // the server's own requests carry its own slot's socket, or none while it has no slot
    const SOCKET sender = get_sender();
    if (sender != INVALID_SOCKET && socket_list_t::get_client_id(sender) != 0) {
        dbg->warning("nwc_scenario_rules_t::clone", "a client's rule change is refused");
        return nullptr;
    }
    auto* copy = new nwc_scenario_rules_t(sync_step, map_counter);
    // The constructor sets only step and map counter. Without these two lines the copy would carry
    // the default rule, and a removal would turn into an addition because forbid starts as true.
    copy->rule = rule;
    copy->forbid = forbid;
    return copy;
}
