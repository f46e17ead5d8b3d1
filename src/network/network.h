// The running network layer of this process: which process serves, its client id, the queue
// of received commands, the ban list, the activity loop that accepts, receives and sends on
// the connections of the socket list, starting and ending a server. Main thread only; the
// activity loop and the send pass wait at most their time limits (by poll), and no pass waits
// on a slow peer: queued sends and receives never block.
#pragma once

#include "jortypes.h"
#include "network/network_socket.h"

class address_list_t;
class cbuffer_t;
class karte_t;
class network_command_t;

// Port of the running server; 0 when this process is no server.
extern uint16 network_server_port;

// Starts a server listening on port on every address of env_t::listen; fatal for port 0. When an
// address cannot be bound: fatal with stop_on_error, else false with nothing listening.
bool network_init_server(int port, bool stop_on_error = true);
// Drops the clients and the received commands; the listening sockets stay.
void network_reset_server();
// Asks the external address service for this machine's public address into address (256
// bytes); false when no service is configured or it does not answer.
bool prepare_for_server(char* address, char* alt_address, int port);
// This machine's public address and, for an IPv6 one, its IPv4 address as alternative (empty
// when equal or unknown); false when the first query fails.
bool get_external_IP(cbuffer_t& my_ip, cbuffer_t& alt_ip);
// Router port forwarding is not supported: does nothing.
void remove_port_forwarding(int port);
// Closes all sockets and leaves network mode; drops the received commands.
void network_core_shutdown();
// Marks the layer active, resetting the socket list on its first use.
void network_activate();
// Forgets a closed socket wherever the layer remembers one (pending joiner, pak-set receiver).
void network_socket_closed(SOCKET s);

// This machine's client number; 0 on the server and outside network games.
uint32 network_get_client_id();
void network_set_client_id(uint32 id);
// Sends a command to the server (the server queues it for itself); takes ownership.
void network_send_server(network_command_t* nwc);
// Queues a command for every connected and playing client (for player_nr below 15 only those
// that unlocked that company); the server also receives it itself unless exclude_us. Takes
// ownership.
void network_send_all(network_command_t* nwc, bool exclude_us, uint8 player_nr);
// The next received command, or null; the caller owns it.
network_command_t* network_get_received_command();
// Waits at most timeout_ms for network input, accepts and receives; the next received command
// or null.
network_command_t* network_check_activity(karte_t* welt, int timeout_ms);
// Whether the server can still be reached (always true on the server itself).
bool network_check_server_connection();
// Sends what waits in the connections' send queues, waiting at most timeout_ms for room.
void network_process_send_queues(int timeout_ms);
// Number of clients playing on this server.
uint32 network_get_playing_clients();
// The ban list: peers in its ranges are closed as soon as they connect.
address_list_t& network_get_blacklist();
