// The tool that adds a news message: its parameter is "type,text", where the type is a news
// type 0..10, optionally with the local flag 0x8000. It acts in init and is never kept.
#pragma once

#include "jortool.h"

class tool_add_message_t : public tool_t {
public:
    tool_add_message_t() : tool_t(TOOL_ADD_MESSAGE) {}
    // Adds the message in the company's colour (palette colour 240 for local news); false.
    bool init(player_t* player) override;
    // Adds the message as init does; null when added, "" when refused.
    const char* work(player_t* player, koord3d) override;
    // Travels to every machine of a network game.
    bool is_init_network_save() const override { return false; }

private:
    // Adds the message of the parameter for player; false for a malformed parameter.
    bool apply(player_t* player);
};
