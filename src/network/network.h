// Network core: the state shared by the server, the clients and the environment, and starting
// and ending the server. So far the server only listens; no commands are exchanged yet.
#pragma once

#include "jortypes.h"

// Port of the running server; 0 when this process is no server.
extern uint16 network_server_port;

// Starts a server listening on port (fatal for port 0 or when the port cannot be bound); true.
bool network_init_server(int port);
// Asks an address service for this machine's external address into address; false when no
// service answers (this build has none).
bool prepare_for_server(char* address, char* alt_address, int port);
// Router port forwarding is not supported: does nothing.
void remove_port_forwarding(int port);
// Closes all sockets and leaves network mode.
void network_core_shutdown();
