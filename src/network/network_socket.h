// Raw TCP of the network layer: address texts to connected sockets, and moving bytes with a
// time limit per wait. Sockets stay blocking; every send and receive here passes
// MSG_DONTWAIT and waits only by poll within its limit, so no call waits on a peer longer
// than its limit per wait (connecting at most the connect limit per address pair). No write
// raises SIGPIPE.
#pragma once

#include <string>

#include "jortypes.h"

typedef int SOCKET;
constexpr SOCKET INVALID_SOCKET = -1;

// Default port of game servers, also used for addresses without a port.
constexpr uint16 NETWORK_DEFAULT_PORT = 13353;

// Splits "host", "host:port", "[v6]" or "[v6]:port" into host and port text; the port is the
// default port when the text has none.
void network_split_address(const char* cp, std::string& host, std::string& port);

// Connects to the address text cp, binding each address of env_t::listen in turn; the socket,
// or INVALID_SOCKET with err pointing to an error text ("Bad address %s" or "Could not connect
// to %s") that the next call overwrites. A local address that cannot be resolved is removed
// from env_t::listen.
SOCKET network_open_address(const char* cp, const char*& err);

// Closes a socket; INVALID_SOCKET does nothing. Forgets it as the pending joiner.
void network_close_socket(SOCKET s);

// Switches off the delaying of small writes.
void network_set_socket_nodelay(SOCKET s);

// Sends size bytes from buf; count holds the bytes sent. With timeout_ms at most 0 a full
// socket returns true with what went; otherwise each wait for room lasts at most timeout_ms
// and one that runs out fails. False when the connection failed or was closed.
bool network_send_data(SOCKET dest, const char* buf, uint16 size, uint16& count, int timeout_ms);

// Receives up to len bytes; received holds the bytes that came. Each wait lasts at most
// timeout_ms; when nothing more comes, true with what came. False when the connection failed
// or the peer closed it.
bool network_receive_data(SOCKET sender, void* dest, uint16 len, uint16& received, int timeout_ms);

// Waits at most timeout_ms for socket s to become readable (POLLIN) or writable (POLLOUT).
bool network_wait_for(SOCKET s, short events, int timeout_ms);
