// A minimal HTTP/1.1 client for the server list and the external address service: one request
// per connection, the answer's headers read byte by byte, the body taken by its length.
// Blocks the caller until the answer was read or a wait ran out (10 s per wait).
#pragma once

class cbuffer_t;

// GETs the path name from address ("host:port") and appends the body (at most 65535 bytes)
// to local; null on success, else an error text.
const char* network_http_get(const char* address, const char* name, cbuffer_t& local);

// POSTs the form-encoded poststr to the path name at address; with a non-empty localname the
// answer's body is stored in that file. Null on success, else an error text.
const char* network_http_post(const char* address, const char* name, const char* poststr,
                              const char* localname);
