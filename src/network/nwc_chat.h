// A chat line: client to server, and the server's relay to the clients. A message without
// destination goes to everybody, else to the client of that nickname.
#pragma once

#include "network/network_cmd.h"
#include "utils/plainstring.h"

class nwc_chat_t : public network_command_t {
public:
    nwc_chat_t() : network_command_t(NWC_CHAT) {}
    // player_nr: the company the sender plays (15 and above: none).
    nwc_chat_t(const char* message, sint8 player_nr, const char* clientname,
               const char* destination = nullptr)
        : network_command_t(NWC_CHAT), message(message), player_nr(player_nr), clientname(clientname),
          destination(destination) {}
    void rdwr() override;
    const char* get_name() override { return "nwc_chat_t"; }

    plainstring message;
    sint8 player_nr = 15;
    plainstring clientname;
    plainstring destination;
};
