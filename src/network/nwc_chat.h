// A chat line for the server, which hands it to every player as a chat message. The least that
// the message window needs until the chat command of "Network I" takes its place.
#pragma once

#include <string>

#include "network/network_world_command.h"

class nwc_chat_t : public network_world_command_t {
public:
    // Command kind of chat lines.
    static constexpr uint16 NWC_CHAT = 20;

    nwc_chat_t(const char* message, sint8 player_nr, const char* clientname)
        : network_world_command_t(NWC_CHAT, 0, 0), message(message ? message : ""), player_nr(player_nr),
          clientname(clientname ? clientname : "") {}

    const std::string& get_message() const { return message; }
    sint8 get_player_nr() const { return player_nr; }
    const std::string& get_clientname() const { return clientname; }

private:
    std::string message;
    sint8 player_nr;
    std::string clientname;
};
