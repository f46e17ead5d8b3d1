/*
 * Moves packets between a socket and the rest of the program for one connection slot.
 * receive_nwc() gathers an incoming packet over several calls, while the send queue is drained
 * from the front, either without waiting or by flush_send_queue(). When a packet fails, the
 * functions hand the socket to socket_list_t::remove_client() and return at once without touching
 * the slot again.
 */
#include "network/socket_info.h"

#include <cstring>

#include "network/network_cmd.h"
#include "network/network_packet.h"
#include "network/network_socket_list.h"

bool connection_info_t::operator==(const connection_info_t& o) const {
    // strcmp() must not get a null pointer, which an unset nickname may yield.
    const char* a = nickname.c_str() ? nickname.c_str() : "";
    const char* b = o.nickname.c_str() ? o.nickname.c_str() : "";
    return address.get_ip() == o.address.get_ip() && strcmp(a, b) == 0;
}

socket_info_t::~socket_info_t() {
    delete packet;
    while (!send_queue.empty()) delete send_queue.remove_first();
}

network_command_t* socket_info_t::receive_nwc() {
    if (!is_active()) return nullptr;
    if (!packet) packet = new packet_t(socket);
    packet->recv();
    if (packet->has_failed()) {
        socket_list_t::remove_client(socket);
        return nullptr;
    }
    if (!packet->is_ready()) return nullptr;
    packet_t* p = packet;
    // Let go of the complete packet first, so the next call starts a new one.
    packet = nullptr;
    return network_command_t::read_from_packet(p);
}

void socket_info_t::process_send_queue() {
    while (!send_queue.empty()) {
        packet_t* p = send_queue.front();
        p->send(socket, false);
        if (p->has_failed()) {
            socket_list_t::remove_client(socket);
            return;
        }
        // A partly sent packet stays at the front, and the next call continues with it.
        if (!p->is_ready()) return;
        delete send_queue.remove_first();
    }
}

bool socket_info_t::flush_send_queue() {
    while (!send_queue.empty()) {
        packet_t* p = send_queue.front();
        p->send(socket, true);
        if (p->has_failed() || !p->is_ready()) {
            socket_list_t::remove_client(socket);
            return false;
        }
        delete send_queue.remove_first();
    }
    return true;
}

void socket_info_t::send_queue_append(packet_t* p) {
    if (!p) return;
    if (p->has_failed()) {
        delete p;
        return;
    }
    send_queue.append(p);
}

void socket_info_t::reset() {
    delete packet;
    packet = nullptr;
    while (!send_queue.empty()) delete send_queue.remove_first();
    const SOCKET s = socket;
    // The slot is already marked as without a socket while the old one is being closed.
    socket = INVALID_SOCKET;
    network_close_socket(s);
    if (state != has_left) state = inactive;
    player_unlocked = 0;
    joined = false;
}

void socket_info_t::rdwr(packet_t* p) {
    address.rdwr(p);
}
