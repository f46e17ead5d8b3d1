// The game-information query: a client asks, the server answers with the length of the
// game-information file that follows the packet as raw bytes (0 in a query).
#pragma once

#include "network/network_cmd.h"

class nwc_gameinfo_t : public network_command_t {
public:
    nwc_gameinfo_t() : network_command_t(NWC_GAMEINFO) {}
    void rdwr() override;
    // On the server: sends the summary of the current game once and closes the connection.
    bool execute(karte_t* welt) override;
    const char* get_name() override { return "nwc_gameinfo_t"; }

    uint32 len = 0;
    // The querying client (not sent).
    uint32 client_id = 0;
};
