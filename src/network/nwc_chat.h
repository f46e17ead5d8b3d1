// A chat line: client to server, and the server's relay to the clients. A message without
// destination goes to everybody, else to the playing clients of that nickname. The relay costs
// one pass over the socket list.
#pragma once

#include <string>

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
    // On the server: relays the message under the sender's name as the socket list knows it, in
    // the name of a company only when the sender has it unlocked; on a client: shows it.
    bool execute(karte_t* welt) override;
    const char* get_name() override { return "nwc_chat_t"; }

    // Shows the message in the world's message list, coloured by its company.
    void add_message(karte_t* welt) const;
    // The text add_message shows.
    std::string format_message(karte_t* welt) const;

    plainstring message;
    sint8 player_nr = 15;
    plainstring clientname;
    plainstring destination;
};
