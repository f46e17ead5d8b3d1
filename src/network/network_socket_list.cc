#include "network/network_socket_list.h"

#include "jordebug.h"

std::vector<std::unique_ptr<socket_info_t>> socket_list_t::list;
uint32 socket_list_t::server_sockets = 0;
uint32 socket_list_t::connected_clients = 0;
uint32 socket_list_t::playing_clients = 0;

void socket_list_t::reset() {
    for (auto& s : list) s->reset();
    server_sockets = connected_clients = playing_clients = 0;
}

void socket_list_t::reset_clients() {
    for (uint32 i = server_sockets; i < get_count(); i++) list[i]->reset();
    connected_clients = playing_clients = 0;
}

void socket_list_t::add_server(SOCKET sock) {
    if (server_sockets >= get_count()) list.push_back(std::make_unique<socket_info_t>());
    // Called right after reset(), so the slot is free.
    socket_info_t& slot = *list[server_sockets];
    slot.socket = sock;
    slot.state = socket_info_t::server;
    server_sockets++;
}

uint32 socket_list_t::add_client(SOCKET sock, uint32 ip) {
    uint32 id = server_sockets;
    while (id < get_count() && list[id]->is_active()) id++;
    if (id == get_count()) list.push_back(std::make_unique<socket_info_t>());
    socket_info_t& slot = *list[id];
    slot.reset();
    slot.socket = sock;
    slot.ip = ip;
    change_state(id, socket_info_t::connected);
    return id;
}

bool socket_list_t::remove_client(SOCKET sock) {
    if (sock == INVALID_SOCKET) return false;
    for (uint32 i = server_sockets; i < get_count(); i++) {
        if (list[i]->socket == sock && list[i]->is_active()) {
            change_state(i, socket_info_t::inactive);
            list[i]->reset();
            return true;
        }
    }
    return false;
}

bool socket_list_t::has_client(SOCKET sock) {
    return get_client_id(sock) < get_count();
}

uint32 socket_list_t::get_client_id(SOCKET sock) {
    for (uint32 i = 0; i < get_count(); i++) {
        if (list[i]->is_active() && list[i]->socket == sock) return i;
    }
    return get_count();
}

void socket_list_t::change_state(uint32 id, uint8 new_state) {
    socket_info_t& slot = get_client(id);
    book_state_change(slot.state, -1);
    slot.state = new_state;
    slot.player_unlocked = 0;
    book_state_change(new_state, 1);
}

socket_info_t& socket_list_t::get_client(uint32 id) {
    if (id >= get_count()) dbg->fatal("socket_list_t::get_client", "client_id < get_count()");
    return *list[id];
}

void socket_list_t::book_state_change(uint8 state, sint8 incr) {
    if (state == socket_info_t::connected) connected_clients += (uint32)(sint32)incr;
    if (state == socket_info_t::playing) playing_clients += (uint32)(sint32)incr;
}
