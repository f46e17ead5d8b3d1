#include "network/network.h"

uint16 network_server_port = 0;
