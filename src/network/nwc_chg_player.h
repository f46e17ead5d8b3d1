// A company change (new company, freeplay, removal) asked for on one machine: the server checks
// it with the world's rules, stamps it with its next sync step and sends it to everyone, and
// every machine performs it at that step.
#pragma once

#include "network/network_world_command.h"
#include "network/socket_info.h"
#include "tpl/vector_tpl.h"

class nwc_chg_player_t : public network_broadcast_world_command_t {
public:
    nwc_chg_player_t() : network_broadcast_world_command_t(NWC_CHG_PLAYER, 0, 0) {}
    nwc_chg_player_t(uint32 sync_step, uint32 map_counter, uint8 cmd, uint8 player_nr, uint16 param,
                     bool scripted_call)
        : network_broadcast_world_command_t(NWC_CHG_PLAYER, sync_step, map_counter), cmd(cmd),
          player_nr(player_nr), param(param), scripted_call(scripted_call) {}

    void rdwr() override;
    const char* get_name() override { return "nwc_chg_player_t"; }
    // The copy to distribute when the world's rules allow the change, else null.
    network_broadcast_world_command_t* clone(karte_t* welt) override;
    void do_command(karte_t* welt) override;

    // Per company, the clients (address and nickname) whose tool commands acted for it.
    static vector_tpl<connection_info_t> company_active_clients[15];

    uint8 cmd = 0;
    uint8 player_nr = 0;
    uint16 param = 0;
    bool scripted_call = false;

private:
    bool public_player_unlocked(const karte_t* welt) const;
};
