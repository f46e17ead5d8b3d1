// Network core: the state shared by the server, the clients and the environment.
// So far only the port of the running server.
#pragma once

#include "jortypes.h"

// Port of the running server; 0 when this process is no server.
extern uint16 network_server_port;
