// A company change (new company, freeplay, removal) asked for on one machine: the server checks
// it with the world's rules and the requester's rights, stamps it with its next sync step and
// sends it to everyone, and every machine performs it at that step. The server remembers who
// founded each company and who played it.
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
    ~nwc_chg_player_t() override;

    void rdwr() override;
    const char* get_name() override { return "nwc_chg_player_t"; }
    // The copy to distribute when the requester may make the change and the world's rules
    // allow it, else null. A new company's copy carries the requester as its founder.
    network_broadcast_world_command_t* clone(karte_t* welt) override;
    void do_command(karte_t* welt) override;

    // Forgets the founder and the players of a company that is removed.
    static void company_removed(uint8 player_nr);
    // Forgets every founder and player (a new game, tests).
    static void forget_all();

    // Per company, the client (address and nickname) that founded it; null when founded
    // otherwise. Kept on the server only.
    static connection_info_t* company_creator[15];
    // Per company, the clients (address and nickname) whose tool commands acted for it.
    static vector_tpl<connection_info_t> company_active_clients[15];

    uint8 cmd = 0;
    uint8 player_nr = 0;
    uint16 param = 0;
    bool scripted_call = false;
    // In the server's copy of a new company: who asked for it; never sent.
    connection_info_t* pending_company_creator = nullptr;
};
