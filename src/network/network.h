// Network core: the state shared by the server, the clients and the environment, starting and
// ending the server, and the queue of received commands. So far the server only listens and
// commands travel only within this process: what the server sends to all reaches itself.
// The external address queries block the caller for up to the HTTP client's time limits.
#pragma once

#include "jortypes.h"

class karte_t;

// Port of the running server; 0 when this process is no server.
extern uint16 network_server_port;

// Starts a server listening on port on every address of env_t::listen; fatal for port 0. When no
// address can be bound: fatal with stop_on_error, else false with nothing changed.
bool network_init_server(int port, bool stop_on_error = true);
// Forgets the received commands and the client connections before a new world.
void network_reset_server();
// Asks the external address service for this machine's public address into address (256
// bytes); false when no service is configured or it does not answer.
bool prepare_for_server(char* address, char* alt_address, int port);

class cbuffer_t;
// This machine's public address and, for an IPv6 one, its IPv4 address as alternative (empty
// when equal or unknown); false when the first query fails.
bool get_external_IP(cbuffer_t& my_ip, cbuffer_t& alt_ip);
// Router port forwarding is not supported: does nothing.
void remove_port_forwarding(int port);
// Closes all sockets and leaves network mode; drops the received commands.
void network_core_shutdown();

class network_world_command_t;

// This machine's client number; 0 on the server and outside network games.
uint32 network_get_client_id();
// Sends a command to the server: the server queues it as received; the queue owns it.
void network_send_server(network_world_command_t* nwc);
// Sends a command to all playing clients (player_nr 15: all companies); unless exclude_us the
// server also receives it itself, else it is deleted.
void network_send_all(network_world_command_t* nwc, bool exclude_us, uint8 player_nr);
// The next received command, or null; the caller owns it.
network_world_command_t* network_get_received_command();
// Waits at most timeout_ms for network input; the next received command or null.
network_world_command_t* network_check_activity(karte_t* welt, int timeout_ms);
// Whether the server can still be reached (always true on the server itself).
bool network_check_server_connection();
// Sends what waits in the connections' send queues, for at most timeout_ms.
void network_process_send_queues(int timeout_ms);
// Number of clients playing on this server.
uint32 network_get_playing_clients();
