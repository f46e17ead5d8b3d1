// Nicknames: a client's name change sent to the server and the server's confirmation, and the
// server's announcements of clients that come, rename themselves or leave, sent to
// everybody as news messages.
#pragma once

#include "network/network_cmd.h"
#include "utils/plainstring.h"

class nwc_nick_t : public network_command_t {
public:
    // Kinds of announcement.
    enum { WELCOME = 0, CHANGE_NICK = 1, FAREWELL = 2 };

    explicit nwc_nick_t(const char* nick = nullptr) : network_command_t(NWC_NICK), nickname(nick) {}
    void rdwr() override;
    // On the server: takes a free name as the sender's new one and announces it; on a client
    // the name becomes the local nickname.
    bool execute(karte_t* welt) override;
    const char* get_name() override { return "nwc_nick_t"; }

    // On the server: tells everybody that the client with that id came, was renamed to nick or
    // left, as a message through the tool road; nothing for an id not in the socket list.
    static void server_tools(karte_t* welt, uint32 client_id, uint8 what, const char* nick);
    // Whether nick may be client_id's name: not absent, not "Admin", at most MAX_NICK bytes, not
    // the server's or another playing client's. A refused name is replaced by "Client#<client_id>".
    static bool settle_nickname(uint32 client_id, plainstring& nick);

    // The longest nickname in bytes, as long as the other name fields.
    static constexpr size_t MAX_NICK = 256;

    plainstring nickname;

protected:
    nwc_nick_t(uint16 id, const char* nick) : network_command_t(id), nickname(nick) {}
};
