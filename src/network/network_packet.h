// One network message: a 6-byte header (size, version, id) and the payload, in one fixed
// buffer of 8192 bytes without further allocation. Received and sent in pieces: recv and an
// incomplete send take only what the socket can move at once and resume at count.
#pragma once

#include "network/memory_rw.h"
#include "network/network_socket.h"

class packet_t : public memory_rw_t {
public:
    static constexpr uint16 MAX_SIZE = 8192;
    static constexpr uint16 HEADER_SIZE = 6;
    static constexpr uint16 VERSION = 1;

    // A packet for writing; the payload starts behind the header.
    packet_t();
    // A packet for reading from sender; failed at once without a socket.
    explicit packet_t(SOCKET sender);
    // The same message for another receiver: the bytes written so far, no socket; its header
    // is written afresh when it is sent.
    packet_t(const packet_t& p);
    packet_t& operator=(const packet_t&) = delete;

    uint16 get_id() const { return id; }
    void set_id(uint16 i) { id = i; }
    uint16 get_size() const { return size; }
    uint16 get_version() const { return version; }
    SOCKET get_sender() const { return sock; }
    bool is_ready() const { return ready; }
    bool has_failed() const { return error || is_overflow(); }
    void failed() { error = true; }
    // Fails the packet when it carries a newer protocol version.
    void check_version();
    // Reads or writes size, version and id at the current position.
    void rdwr_header();

    // Receives what the socket has ready of this packet; never waits.
    void recv();
    // Sends the packet or its next piece; complete waits up to 250 ms per wait for the socket.
    void send(SOCKET s, bool complete);
    // Marks the packet as coming from the server connection (slot 0 of the socket list).
    void sent_by_server();

private:
    uint8 buf[MAX_SIZE];
    uint16 size = 0;
    uint16 version = VERSION;
    uint16 id = 0;
    SOCKET sock = INVALID_SOCKET;
    bool error = false;
    bool ready = false;
    uint16 count = 0;
};
