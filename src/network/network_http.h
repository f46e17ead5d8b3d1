// A minimal HTTP/1.1 client for the server list and the external address service: one request
// per connection, the answer's headers read byte by byte, the body taken by its length.
// Blocks the caller until the answer was read or a wait ran out (10 s per wait).
#pragma once

#include "network/network_socket.h"

class cbuffer_t;

// Reads an answer's header lines and its body by Content-Length (at most 65535 bytes) from the
// connected s and appends the body to local; null on success, else an error text.
const char* network_http_read_answer(SOCKET s, cbuffer_t& local);

// GETs the path name from address ("host:port") and appends the body (at most 65535 bytes)
// to local; null on success, else an error text.
const char* network_http_get(const char* address, const char* name, cbuffer_t& local);

// POSTs the form-encoded poststr to the path name at address; with a non-empty localname the
// answer's body is stored in that file. Null on success, else an error text.
const char* network_http_post(const char* address, const char* name, const char* poststr,
                              const char* localname);

// Appends the server list, CSV text of one server a line, from the list server the servers
// announce themselves to (setting announce_server_address); null on success, else an error text.
const char* network_http_get_server_list(cbuffer_t& list);
