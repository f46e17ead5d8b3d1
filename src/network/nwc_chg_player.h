// A company change (new company, freeplay, removal) asked for on one machine: the server checks
// it with the world's rules, stamps it with its next sync step and sends it to everyone, and
// every machine performs it at that step.
#pragma once

#include "network/network_world_command.h"

class nwc_chg_player_t : public network_world_command_t {
public:
    nwc_chg_player_t(uint32 sync_step, uint32 map_counter, uint8 cmd, uint8 player_nr, uint16 param,
                     bool scripted_call)
        : network_world_command_t(NWC_CHG_PLAYER, sync_step, map_counter), cmd(cmd), player_nr(player_nr),
          param(param), scripted_call(scripted_call) {}

    // On the server, a command not yet broadcast is checked and, when allowed, stamped and sent
    // to everyone (a refused one is dropped); every broadcast command queues itself.
    bool execute(karte_t* welt) override;
    void do_command(karte_t* welt) override;

    uint8 cmd;
    uint8 player_nr;
    uint16 param;
    bool scripted_call;
    bool exec = false;

private:
    bool public_player_unlocked(const karte_t* welt) const;
};
