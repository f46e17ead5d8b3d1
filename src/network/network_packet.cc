/*
 * Moves one message through a socket that may take or give fewer bytes than asked. recv and send
 * both resume at count, the bytes already moved, so the caller repeats the call until is_ready or
 * has_failed is true. rdwr_header serves both directions: recv runs it as soon as 6 bytes are in,
 * send once the payload is complete. No function here clears error once it is set, and recv and
 * send then return at once.
 */
#include "network/network_packet.h"

#include <cstring>

#include "jordebug.h"
#include "network/network_socket_list.h"

packet_t::packet_t() : memory_rw_t(buf, MAX_SIZE, true) {
    set_index(HEADER_SIZE);
}

packet_t::packet_t(SOCKET sender) : memory_rw_t(buf, MAX_SIZE, false), version(0), sock(sender) {
    if (sender == INVALID_SOCKET) error = true;
}

packet_t::packet_t(const packet_t& p)
    : memory_rw_t(buf, MAX_SIZE, true), version(p.version), id(p.id), error(p.error), ready(p.ready) {
    const uint32 n = p.get_current_index() < MAX_SIZE ? p.get_current_index() : MAX_SIZE;
    memcpy(buf, p.buf, n);
    set_index(n);
    if (p.is_overflow()) error = true;
}

void packet_t::check_version() {
    if (version > VERSION) error = true;
}

void packet_t::rdwr_header() {
    rdwr_short(size);
    rdwr_short(version);
    rdwr_short(id);
    check_version();
}

void packet_t::recv() {
    if (error || ready) return;
    if (count < HEADER_SIZE) {
        uint16 received = 0;
        if (!network_receive_data(sock, buf + count, (uint16)(HEADER_SIZE - count), received, 0)) {
            error = true;
            return;
        }
        count = (uint16)(count + received);
        if (count < HEADER_SIZE) return;
        set_index(0);
        set_max_size(HEADER_SIZE);
        rdwr_header();
        if (error) return;
        // A size below 6 could never equal count, which is already 6, so the packet would stay
        // unfinished; one above 8192 would let the next receive write past buf.
        if (size < HEADER_SIZE || size > MAX_SIZE) {
            dbg->warning("packet_t::recv", "packet from [%d] has wrong size (%d)", sock, size);
            error = true;
            return;
        }
    }
    if (count < size) {
        uint16 received = 0;
        if (!network_receive_data(sock, buf + count, (uint16)(size - count), received, 0)) {
            error = true;
            return;
        }
        count = (uint16)(count + received);
    }
    if (count == size) {
        ready = true;
        set_index(HEADER_SIZE);
        set_max_size(size);
    }
}

void packet_t::send(SOCKET s, bool complete) {
    if (has_failed()) return;
    // size is 0 only before the first piece, so the header is written once. The length is taken
    // before the index goes back to 0: 4 payload bytes give 10, and if 7 bytes go out, the next
    // call starts at offset 7.
    if (size == 0) {
        size = (uint16)get_current_index();
        set_index(0);
        rdwr_header();
    }
    uint16 sent = 0;
    if (!network_send_data(s, (const char*)buf + count, (uint16)(size - count), sent, complete ? 250 : 0)) {
        dbg->warning("packet_t::send", "error while sending to [%d]", s);
        error = true;
        return;
    }
    count = (uint16)(count + sent);
    if (count == size) {
        ready = true;
        dbg->message("packet_t::send", "sent %d bytes to socket[%d]; id=%d, size=%d", count, s, id, size);
    } else {
        dbg->message("packet_t::send", "sent %d bytes to socket[%d]; id=%d, size=%d, left=%d", count, s, id,
                     size, size - count);
    }
}

void packet_t::sent_by_server() {
    sock = socket_list_t::get_count() > 0 && socket_list_t::get_client(0).is_active()
               ? socket_list_t::get_client(0).socket
               : INVALID_SOCKET;
}
