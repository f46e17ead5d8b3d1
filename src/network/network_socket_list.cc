/*
 * Keeps the connection slots and their counters, and sends commands to the clients behind them.
 * Listening sockets fill the indices below server_sockets and clients those from there on, so an
 * index stays usable as a client id while clients are connected. A state goes through change_state
 * when a connection is added or removed, because that keeps connected_clients and playing_clients
 * in step; the resets set the counters to 0 themselves. Broadcasts filter the slots by state,
 * joined and player_unlocked.
 */
#include "network/network_socket_list.h"

#include <poll.h>

#include "dataobj/environment.h"
#include "jordebug.h"
#include "network/network.h"
#include "network/network_cmd.h"
#include "network/network_packet.h"
#include "network/nwc_auth_player.h"
#include "tpl/tpl_assert.h"

vector_tpl<socket_info_t*> socket_list_t::list(20);
uint32 socket_list_t::server_sockets = 0;
uint32 socket_list_t::connected_clients = 0;
uint32 socket_list_t::playing_clients = 0;

namespace {
// The slots live as long as the program; they go when it ends, before the list does.
struct slot_owner_t {
    // Works only because slot_owner is defined after list: within one source file, static objects
    // are destroyed in reverse order.
    ~slot_owner_t() { socket_list_t::delete_slots(); }
} slot_owner;
} // namespace

void socket_list_t::delete_slots() {
    for (uint32 i = 0; i < list.get_count(); i++) delete list[i];
    list.clear();
    server_sockets = connected_clients = playing_clients = 0;
}

void socket_list_t::reset() {
    for (uint32 i = 0; i < list.get_count(); i++) list[i]->reset();
    server_sockets = connected_clients = playing_clients = 0;
}

void socket_list_t::reset_clients() {
    for (uint32 i = server_sockets; i < list.get_count(); i++) list[i]->reset();
    connected_clients = playing_clients = 0;
}

void socket_list_t::add_server(SOCKET sock) {
    dbg->message("socket_list_t::add_server", "add server socket[%d]", sock);
    TPL_ASSERT(connected_clients == 0 && playing_clients == 0, "connected_clients==0 && playing_clients==0");
    uint32 id = 0;
    for (; id < server_sockets; id++) {
        if (list[id]->state == socket_info_t::server && list[id]->socket == sock) return;
    }
    for (id = 0; id < server_sockets && list[id]->state != socket_info_t::inactive; id++) {}
    if (id == server_sockets) {
        // Inserting in front of the client slots shifts their indices and thus their ids, which is
        // why the assertion above demands that no client is connected or playing.
        list.insert_at(server_sockets, new socket_info_t());
        server_sockets++;
    }
    socket_info_t& slot = *list[id];
    slot.socket = sock;
    change_state(id, socket_info_t::server);
    if (id == 0) {
        if (env_t::nickname.empty()) env_t::nickname = "Server#0";
        slot.nickname = env_t::nickname.c_str();
    }
    network_set_socket_nodelay(sock);
}

uint32 socket_list_t::add_client(SOCKET sock, uint32 ip) {
    const net_address_t address(ip, 0);
    dbg->message("socket_list_t::add_client", "add client socket[%d] ip=%s", sock, address.get_str());
    uint32 id = server_sockets;
    for (; id < list.get_count(); id++) {
        if (list[id]->is_active() && list[id]->socket == sock) return id;
    }
    // Only inactive slots are taken again; a has_left slot keeps its index. The first free one
    // wins, and the list grows when there is none.
    for (id = server_sockets; id < list.get_count() && list[id]->state != socket_info_t::inactive; id++) {}
    if (id == list.get_count()) list.append(new socket_info_t());
    socket_info_t& slot = *list[id];
    slot.socket = sock;
    slot.address = address;
    slot.nickname = nullptr;
    // Until this becomes true, a server's send_all with only_playing_clients passes over the
    // connected slot.
    slot.joined = false;
    change_state(id, socket_info_t::connected);
    network_set_socket_nodelay(sock);
    return id;
}

bool socket_list_t::remove_client(SOCKET sock) {
    dbg->message("socket_list_t::remove_client", "remove client socket[%d]", sock);
    if (sock == INVALID_SOCKET) return false;
    // The search starts at 0, so a listening socket can be removed too. server_sockets is not
    // lowered for it, and the client ids therefore do not shift.
    for (uint32 i = 0; i < list.get_count(); i++) {
        if (list[i]->socket != sock) continue;
        const bool left = env_t::server && list[i]->state == socket_info_t::playing;
        // Must run before the reset, while the slot still has its old state, so that the right
        // counter goes down: a playing client that leaves lowers playing_clients by one.
        change_state(i, left ? socket_info_t::has_left : socket_info_t::inactive);
        list[i]->reset();
        return true;
    }
    return false;
}

bool socket_list_t::is_playing_sender(SOCKET sock) {
    if (sock == INVALID_SOCKET) return true;
    const uint32 id = get_client_id(sock);
    // An unknown socket yields get_count(), which is never below server_sockets, so it fails this
    // test and the bounds check of the next.
    if (id < server_sockets) return true;
    return id < get_count() && list[id]->state == socket_info_t::playing;
}

bool socket_list_t::has_client(SOCKET sock) {
    return get_client_id(sock) < get_count();
}

uint32 socket_list_t::get_client_id(SOCKET sock) {
    for (uint32 i = 0; i < list.get_count(); i++) {
        if (list[i]->is_active() && list[i]->socket == sock) return i;
    }
    return get_count();
}

void socket_list_t::change_state(uint32 id, uint8 new_state) {
    socket_info_t& slot = get_client(id);
    // The old state is booked out before the new one is booked in, so setting the same state again
    // leaves the counters unchanged. Unlocked companies are lost even then and have to be granted
    // afterwards.
    book_state_change(slot.state, -1);
    slot.state = new_state;
    slot.player_unlocked = 0;
    book_state_change(new_state, 1);
}

void socket_list_t::book_state_change(uint8 state, sint8 incr) {
    if (state == socket_info_t::connected) connected_clients = (uint32)((sint64)connected_clients + incr);
    if (state == socket_info_t::playing) playing_clients = (uint32)((sint64)playing_clients + incr);
}

socket_info_t& socket_list_t::get_client(uint32 id) {
    TPL_ASSERT(id < list.get_count(), "client_id < list.get_count()");
    return *list[id];
}

void socket_list_t::unlock_player_all(uint8 player_nr, bool unlock, uint32 except_client) {
    if (player_nr > 14) return;
    for (uint32 i = 0; i < list.get_count(); i++) {
        socket_info_t& slot = *list[i];
        // Slot 0 takes part whatever its state; the others only while playing.
        if (i == except_client || (i != 0 && slot.state != socket_info_t::playing)) continue;
        const uint16 old = slot.player_unlocked;
        const uint16 bit = (uint16)(1u << player_nr);
        // One bit per company: with old 5 (companies 0 and 2), unlocking 1 gives 7 and locking 2
        // gives 1. An unchanged set sends nothing.
        const uint16 now = unlock ? (uint16)(old | bit) : (uint16)(old & ~bit);
        if (now == old) continue;
        slot.player_unlocked = now;
        dbg->warning("socket_list_t::unlock_player_all", "old = %d  new = %d  id = %d", old, now, i);
        nwc_auth_player_t* nwc = new nwc_auth_player_t();
        nwc->player_nr = 255;
        nwc->player_unlocked = now;
        // The command for slot 0 is handed to network_send_server and not deleted here; for the
        // others it is deleted right after sending.
        if (i == 0) {
            network_send_server(nwc);
        } else {
            nwc->send(slot.socket);
            delete nwc;
        }
    }
}

void socket_list_t::send_all(network_command_t* nwc, bool only_playing_clients, uint8 player_nr) {
    if (!nwc) return;
    for (uint32 i = server_sockets; i < list.get_count(); i++) {
        socket_info_t& slot = *list[i];
        if (!slot.is_active() || slot.socket == INVALID_SOCKET) continue;
        if (only_playing_clients && slot.state != socket_info_t::connected &&
            slot.state != socket_info_t::playing)
            continue;
        // A server's game traffic goes to no stranger: only to connections it let join.
        if (only_playing_clients && server_sockets > 0 && slot.state == socket_info_t::connected &&
            !slot.joined)
            continue;
        // A player_nr above 14, such as the 15 used for world commands, switches this filter off.
        if (player_nr <= 14 && !slot.is_player_unlocked(player_nr)) continue;
        // Each slot gets its own copy of the packet, as each connection sends at its own pace; nwc
        // itself stays with the caller.
        slot.send_queue_append(nwc->copy_packet());
    }
}

void socket_list_t::fill_pollfds(std::vector<pollfd>& fds, std::vector<uint32>& slots, short events) {
    for (uint32 i = 0; i < list.get_count(); i++) {
        const socket_info_t& slot = *list[i];
        if (!slot.is_active() || slot.socket == INVALID_SOCKET) continue;
        pollfd p{};
        p.fd = slot.socket;
        p.events = events;
        // Both vectors grow together but are not cleared, so slots[k] belongs to fds[k] only if
        // they had equal lengths before the call.
        fds.push_back(p);
        slots.push_back(i);
    }
}

void socket_list_t::rdwr(packet_t* p, vector_tpl<socket_info_t*>* l) {
    vector_tpl<socket_info_t*>& target = l ? *l : list;
    // Reading appends slots without booking any counter, so the live list must not be the target.
    TPL_ASSERT(p->is_saving() || &target != &socket_list_t::list,
               "p->is_saving() || list!=&socket_list_t::list");
    uint32 count = target.get_count();
    p->rdwr_long(count);
    if (p->is_saving()) {
        for (uint32 i = 0; i < count; i++) {
            p->rdwr_byte(target[i]->state);
            if (target[i]->state == socket_info_t::playing) target[i]->rdwr(p);
        }
        return;
    }
    // Each entry takes at least its state byte.
    if (p->is_overflow() || count > p->get_remaining()) {
        p->failed();
        return;
    }
    for (uint32 i = 0; i < count && !p->has_failed(); i++) {
        socket_info_t* slot = new socket_info_t();
        p->rdwr_byte(slot->state);
        if (slot->state == socket_info_t::playing) slot->rdwr(p);
        // The slot is appended even if reading it failed, so after a failure the list holds the
        // entries so far, and its owner has to free them.
        target.append(slot);
    }
}
