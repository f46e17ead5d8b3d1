// Blocking TCP helpers of the network layer: address texts to connected sockets, and sending
// and receiving with a time limit per wait. Every call blocks the caller at most its limit
// per wait (connecting at most the connect limit per address).
#pragma once

#include <cstddef>
#include <string>

#include "jortypes.h"

typedef int SOCKET;
constexpr SOCKET INVALID_SOCKET = -1;

// Default port of game servers, also used for addresses without a port.
constexpr uint16 NETWORK_DEFAULT_PORT = 13353;

// Splits "host", "host:port", "[v6]" or "[v6]:port" into host and port text; the port is the
// default port when the text has none.
void network_split_address(const char* cp, std::string& host, std::string& port);

// Connects to the address text cp; the socket, or INVALID_SOCKET with err pointing to an error
// text ("Bad address %s" or "Could not connect to %s") that the next call overwrites.
SOCKET network_open_address(const char* cp, const char*& err);

// Closes a socket; INVALID_SOCKET does nothing.
void network_close_socket(SOCKET s);

// Switches off the delaying of small writes.
void network_set_socket_nodelay(SOCKET s);

// Sends all size bytes, waiting at most timeout_ms for the socket to take more each time; the
// count sent so far is stored in count. False on error or time-out.
bool network_send_data(SOCKET s, const char* data, size_t size, size_t& count, int timeout_ms);

// Receives up to size bytes, waiting at most timeout_ms for each part; stops early only at the
// end of the connection. The count received is stored in count. False on error or time-out.
bool network_receive_data(SOCKET s, void* dest, size_t size, size_t& count, int timeout_ms);
