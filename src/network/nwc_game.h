// Announces the game file that follows the packet as len raw bytes, sent by the server to a
// joining client; the joining code receives the file itself.
#pragma once

#include "network/network_cmd.h"

class nwc_game_t : public network_command_t {
public:
    explicit nwc_game_t(uint32 len = 0) : network_command_t(NWC_GAME), len(len) {}
    void rdwr() override;
    const char* get_name() override { return "nwc_game_t"; }

    uint32 len;
};
