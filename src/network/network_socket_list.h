// The table of all connections of this process: on a server its listening sockets followed by
// one slot per client, whose index is the client id. Slots are reset and reused, never freed
// while the program runs. Lookups walk the list (a handful of slots).
#pragma once

#include <memory>
#include <vector>

#include "network/socket_info.h"

class socket_list_t {
public:
    // Resets every slot and the counters.
    static void reset();
    // Resets the client slots only.
    static void reset_clients();
    // Enters a listening socket (state server); only right after reset(), before any client.
    static void add_server(SOCKET sock);
    // Enters a new connection in state connected; its client id.
    static uint32 add_client(SOCKET sock, uint32 ip = 0);
    // Closes and empties the slot of socket sock; false when no slot has it.
    static bool remove_client(SOCKET sock);
    static bool has_client(SOCKET sock);
    // The client id of socket sock, or the list's count when no active slot has it.
    static uint32 get_client_id(SOCKET sock);
    // Sets a slot's state, keeping the counters, and clears its unlocked companies.
    static void change_state(uint32 id, uint8 new_state);

    static uint32 get_server_sockets() { return server_sockets; }
    static uint32 get_connected_clients() { return connected_clients; }
    static uint32 get_playing_clients() { return playing_clients; }
    static uint32 get_count() { return (uint32)list.size(); }
    // The slot of a client id; an id beyond the list is fatal.
    static socket_info_t& get_client(uint32 id);

private:
    static void book_state_change(uint8 state, sint8 incr);

    static std::vector<std::unique_ptr<socket_info_t>> list;
    static uint32 server_sockets;
    static uint32 connected_clients;
    static uint32 playing_clients;
};
