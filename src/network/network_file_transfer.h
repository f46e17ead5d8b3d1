// Moving a whole file over a connection: the announcing command (game or game-info) followed
// by exactly its length in raw bytes, no framing. Blocks the main thread while it runs (only
// the loading screen is redrawn); each wait is limited, the file goes out in runs of 63 blocks
// of 1024 bytes per send and is taken in up to 64 KiB per receive.
#pragma once

#include <string>

#include "jortypes.h"
#include "network/network_socket.h"

// The largest file a receiver accepts (1 GiB); tests may lower it.
extern uint32 network_max_file_size;

// The full path of a file named name in the user folder.
std::string network_user_file(const char* name);

// Sends the file to the client with that id, announced by a game command; null or an error text.
const char* network_send_file(uint32 client_id, const char* filename);

// Receives length raw bytes from s into save_as (replaced); null or an error text. A length
// above network_max_file_size is refused, and a file that arrives incomplete is deleted.
const char* network_receive_file(SOCKET s, const char* save_as, sint64 length, int timeout);
