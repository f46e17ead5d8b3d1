// One slot of the socket list: a connection's address, nickname, state, the packet it is
// receiving, the packets waiting to be sent to it, and the companies its player may act for.
// The socket list owns and reuses the slots; a slot owns its packets.
#pragma once

#include "jortypes.h"
#include "network/network_address.h"
#include "network/network_socket.h"
#include "tpl/slist_tpl.h"
#include "utils/plainstring.h"

class network_command_t;
class packet_t;

class connection_info_t {
public:
    // Equal addresses (ip) and nicknames; an absent nickname equals the empty one.
    bool operator==(const connection_info_t& o) const;
    bool operator!=(const connection_info_t& o) const { return !(*this == o); }

    net_address_t address;
    plainstring nickname;
};

class socket_info_t : public connection_info_t {
public:
    enum { inactive = 0, server = 1, connected = 2, playing = 3, has_left = 4, admin = 5 };

    socket_info_t() = default;
    socket_info_t(const socket_info_t&) = delete;
    socket_info_t& operator=(const socket_info_t&) = delete;
    ~socket_info_t();

    bool is_active() const { return state != inactive; }
    bool is_player_unlocked(uint8 n) const { return n < 16 && (player_unlocked & (1u << n)) != 0; }
    void unlock_player(uint8 n) {
        if (n < 16) player_unlocked = (uint16)(player_unlocked | (1u << n));
    }
    void lock_player(uint8 n) {
        if (n < 16) player_unlocked = (uint16)(player_unlocked & ~(1u << n));
    }

    // Receives what the socket has ready; the command when a packet became complete (null for
    // an unknown id). A failed packet removes the connection.
    network_command_t* receive_nwc();
    // Sends from the queue without waiting; a failed packet removes the connection.
    void process_send_queue();
    // Queues p (owned from then on); a failed or overflowed packet is deleted instead.
    void send_queue_append(packet_t* p);
    // Sends the whole queue, waiting up to 250 ms per wait; false when that failed, after
    // which the connection is removed. A direct send calls it first so packets never mix.
    bool flush_send_queue();
    bool has_queued_packets() const { return !send_queue.empty(); }
    // Drops the packets and closes the socket; the state becomes inactive unless has_left.
    void reset();
    // The address: ip, then mask.
    void rdwr(packet_t* p);

    packet_t* packet = nullptr;
    slist_tpl<packet_t*> send_queue;
    uint8 state = inactive;
    // On a server: the server accepted this connection's join, so it gets the game's traffic
    // while it is still connected, on its way to playing.
    bool joined = false;
    SOCKET socket = INVALID_SOCKET;
    uint16 player_unlocked = 0;
};
