/*
 * Carries a command between its object form and a packet, in both directions. On the way out,
 * send() has prepare_to_send() run the virtual rdwr() once, flushes what the connection still has
 * queued and then hands the packet to the socket. On the way in, read_from_packet() picks the
 * class by the packet's id and passes the packet to receive(), which runs the same rdwr() for
 * reading. Both ways share the ready flag, which keeps a packet from being written twice.
 */
#include "network/network_cmd.h"

#include "jordebug.h"
#include "network/network.h"
#include "network/network_packet.h"
#include "network/network_socket_list.h"
#include "network/nwc_auth_player.h"
#include "network/nwc_chat.h"
#include "network/nwc_check.h"
#include "network/nwc_chg_player.h"
#include "network/nwc_game.h"
#include "network/nwc_gameinfo.h"
#include "network/nwc_join.h"
#include "network/nwc_nick.h"
#include "network/nwc_pakset_info.h"
#include "network/nwc_ready.h"
#include "network/nwc_scenario.h"
#include "network/nwc_scenario_rules.h"
#include "network/nwc_service.h"
#include "network/nwc_step.h"
#include "network/nwc_sync.h"
#include "network/nwc_tool.h"

network_command_t::network_command_t(uint16 id)
    : packet(new packet_t()), id(id), our_client_id(network_get_client_id()) {}

// Until receive() supplies a packet, prepare_to_send() does nothing for such a command and send()
// returns false.
network_command_t::network_command_t() : packet(nullptr), id(0), our_client_id(0) {}

network_command_t::~network_command_t() {
    delete packet;
}

void network_command_t::rdwr() {
    if (packet->is_saving()) {
        packet->set_id(id);
        // Without this flag a second send() would append the values to the packet again.
        ready = true;
    }
    packet->rdwr_long(our_client_id);
    dbg->message("network_command_t::rdwr", "%s packet_id=%d, client_id=%ld",
                 packet->is_saving() ? "write" : "read", id, (long)our_client_id);
}

bool network_command_t::execute(karte_t*) {
    return true;
}

void network_command_t::prepare_to_send() {
    if (!ready && packet) rdwr();
}

bool network_command_t::send(SOCKET s) {
    prepare_to_send();
    if (!packet) return false;
    // What is queued for this connection goes first, so the packets do not mix.
    const uint32 slot = socket_list_t::get_client_id(s);
    // A socket outside the list has no queue to flush: network_connect() sends its join before it
    // adds the socket, so an out-of-range slot goes straight to the send.
    if (slot < socket_list_t::get_count() && !socket_list_t::get_client(slot).flush_send_queue()) {
        dbg->warning("network_command_t::send", "send packet_id=%d to [%d] failed", id, s);
        return false;
    }
    packet->send(s, true);
    if (!packet->is_ready()) {
        dbg->warning("network_command_t::send", "send packet_id=%d to [%d] failed", id, s);
        return false;
    }
    return true;
}

bool network_command_t::receive(packet_t* p) {
    ready = true;
    // The held packet is deleted first, so p must be a different one, and not null.
    delete packet;
    packet = p;
    id = p->get_id();
    rdwr();
    // Asked after rdwr(), because a payload that is too short shows up while the values are being
    // read.
    return !p->has_failed();
}

packet_t* network_command_t::copy_packet() const {
    return packet ? new packet_t(*packet) : nullptr;
}

SOCKET network_command_t::get_sender() const {
    return packet ? packet->get_sender() : INVALID_SOCKET;
}

network_command_t* network_command_t::read_from_packet(packet_t* p) {
    // Older and equal versions pass; a packet newer than VERSION is refused before its id is
    // looked at.
    if (!p || p->has_failed() || p->get_version() > packet_t::VERSION) {
        delete p;
        dbg->warning("network_command_t::read_from_packet", "error in packet");
        return nullptr;
    }
    network_command_t* nwc = nullptr;
    switch (p->get_id()) {
    case NWC_GAMEINFO:
        nwc = new nwc_gameinfo_t();
        break;
    case NWC_NICK:
        nwc = new nwc_nick_t();
        break;
    case NWC_CHAT:
        nwc = new nwc_chat_t();
        break;
    case NWC_JOIN:
        nwc = new nwc_join_t();
        break;
    case NWC_SYNC:
        nwc = new nwc_sync_t();
        break;
    case NWC_GAME:
        nwc = new nwc_game_t();
        break;
    case NWC_READY:
        nwc = new nwc_ready_t();
        break;
    case NWC_TOOL:
        nwc = new nwc_tool_t();
        break;
    case NWC_CHECK:
        nwc = new nwc_check_t();
        break;
    case NWC_PAKSETINFO:
        nwc = new nwc_pakset_info_t();
        break;
    case NWC_SERVICE:
        nwc = new nwc_service_t();
        break;
    case NWC_AUTH_PLAYER:
        nwc = new nwc_auth_player_t();
        break;
    case NWC_CHG_PLAYER:
        nwc = new nwc_chg_player_t();
        break;
    case NWC_SCENARIO:
        nwc = new nwc_scenario_t();
        break;
    case NWC_SCENARIO_RULES:
        nwc = new nwc_scenario_rules_t();
        break;
    case NWC_STEP:
        nwc = new nwc_step_t();
        break;
    default:
        dbg->warning("network_command_t::read_from_packet", "received unknown packet id %d", p->get_id());
        // No command has taken p yet, so it is deleted here.
        delete p;
        return nullptr;
    }
    if (!nwc->receive(p) || p->has_failed()) {
        dbg->warning("network_command_t::read_from_packet", "error while reading cmd from packet");
        // receive() made nwc the owner of p, so this frees both; deleting p as well would free it
        // twice.
        delete nwc;
        return nullptr;
    }
    return nwc;
}
