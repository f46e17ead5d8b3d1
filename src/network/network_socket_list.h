// The table of all connections of this process: on a server its listening sockets followed by
// one slot per client, whose index is the client id; on a client one slot for the server.
// Slots are reset and reused, never freed while the program runs; has_left slots are never
// reused. Lookups walk the list (a handful of slots); broadcasts only queue copies.
#pragma once

#include <vector>

#include "network/socket_info.h"
#include "tpl/vector_tpl.h"

class network_command_t;
class packet_t;
struct pollfd;

class socket_list_t {
public:
    // Resets every slot and the counters.
    static void reset();
    // Resets the client slots only.
    static void reset_clients();
    // Enters a listening socket (state server); only while no client is connected.
    static void add_server(SOCKET sock);
    // Enters a new connection in state connected; its client id.
    static uint32 add_client(SOCKET sock, uint32 ip = 0);
    // Closes and empties the slot of socket sock; on a server a playing client becomes
    // has_left. False when no slot has it.
    static bool remove_client(SOCKET sock);
    static bool has_client(SOCKET sock);
    // Whether a command received on sock may act in the game: the server's own (no socket, or
    // a listening one) or a playing client's. Strangers that never joined may not.
    static bool is_playing_sender(SOCKET sock);
    // The client id of socket sock, or the list's count when no active slot has it.
    static uint32 get_client_id(SOCKET sock);
    // Sets a slot's state, keeping the counters, and clears its unlocked companies.
    static void change_state(uint32 id, uint8 new_state);
    // Adds incr to the counter of state (connected or playing; the others have none).
    static void book_state_change(uint8 state, sint8 incr);
    // Unlocks or locks company player_nr (0 to 14) for slot 0 and every playing client but
    // except_client, and tells each changed connection its new set.
    static void unlock_player_all(uint8 player_nr, bool unlock, uint32 except_client);
    // Queues a copy of the command's packet on every client slot that is playing, or on a
    // client connected, or on a server connected and let join (any active state unless
    // only_playing_clients) and, for player_nr up to 14, has unlocked that company.
    static void send_all(network_command_t* nwc, bool only_playing_clients, uint8 player_nr);
    // Appends a poll entry for every active slot's socket; the list index of each entry is
    // stored in slots.
    static void fill_pollfds(std::vector<pollfd>& fds, std::vector<uint32>& slots, short events);
    // The client list: count, then per slot its state and, for a playing slot, its address.
    // Writing takes the live list when list is null; reading appends new slots to list, never
    // to the live one.
    static void rdwr(packet_t* p, vector_tpl<socket_info_t*>* list);

    static uint32 get_server_sockets() { return server_sockets; }
    static uint32 get_connected_clients() { return connected_clients; }
    static uint32 get_playing_clients() { return playing_clients; }
    static uint32 get_count() { return list.get_count(); }
    // The slot of a client id; an id beyond the list stops the program.
    static socket_info_t& get_client(uint32 id);
    // Frees every slot when the program ends.
    static void delete_slots();

private:
    static vector_tpl<socket_info_t*> list;
    static uint32 server_sockets;
    static uint32 connected_clients;
    static uint32 playing_clients;
};
