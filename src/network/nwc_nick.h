// The nickname commands of network games; so far only the server's announcements of clients
// that come, rename themselves or leave, sent to everybody as news messages.
#pragma once

#include "jortypes.h"

class karte_t;

class nwc_nick_t {
public:
    // Kinds of announcement.
    enum { WELCOME = 0, CHANGE_NICK = 1, FAREWELL = 2 };

    // On the server: tells everybody that the client with that id came, was renamed to nick or
    // left, as a message through the tool road; nothing for an id not in the socket list.
    static void server_tools(karte_t* welt, uint32 client_id, uint8 what, const char* nick);
};
