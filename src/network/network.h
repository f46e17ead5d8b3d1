// Network core: the state shared by the server, the clients and the environment, starting and
// ending the server, and the queue of received commands. So far the server only listens and
// commands travel only within this process: what the server sends to all reaches itself.
#pragma once

#include "jortypes.h"

class karte_t;

// Port of the running server; 0 when this process is no server.
extern uint16 network_server_port;

// Starts a server listening on port (fatal for port 0 or when the port cannot be bound); true.
bool network_init_server(int port);
// Asks an address service for this machine's external address into address; false when no
// service answers (this build has none).
bool prepare_for_server(char* address, char* alt_address, int port);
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
// Number of clients playing on this server.
uint32 network_get_playing_clients();
