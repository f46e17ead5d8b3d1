// A tool call that every machine of a network game executes at the same sync step: the tool's
// id, parameter, flags, callback id and own state (its custom data), the company, the position,
// and the sender's sync step and checklist that prove the sender was in the same state when it
// clicked.
#pragma once

#include <string>
#include <vector>

#include "dataobj/koord3d.h"
#include "network/checklist.h"
#include "network/network_world_command.h"

class player_t;
class tool_t;

class nwc_tool_t : public network_world_command_t {
public:
    // Records the sender's current sync step and its checklist; sync_step is the sender's step
    // counter until the server stamps the command.
    nwc_tool_t(player_t* player, tool_t* tool, koord3d pos, uint32 steps, uint32 map_counter, bool init);
    ~nwc_tool_t() override;

    // On the server, a command not yet broadcast is stamped with the server's next sync step and
    // checklist and sent to everyone; every broadcast command queues itself.
    bool execute(karte_t* welt) override;
    // Runs init, or work and exit, of a fresh tool of this id restored from the command for the
    // company; the sender (or the waiting script) is told the result.
    void do_command(karte_t* welt) override;
    bool ignore_old_events() const override;

    // Forgets the tools kept per company and id for executing commands.
    static void clear_tool_cache();
    // Makes tool (owned from then on) the one that executes commands of its id for company
    // player_nr, in place of one made by create_tool.
    static void keep_tool(uint8 player_nr, tool_t* tool);
    // Where the result of a command with a callback id goes, once a script host listens.
    static void (*report_to_script)(uint32 callback_id, player_t* player, const char* err);

    uint32 last_sync_step;
    checklist_t last_checklist;
    uint8 player_nr;
    uint16 tool_id;
    std::string default_param;
    uint8 flags;
    koord3d pos;
    uint32 callback_id;
    // What the tool's rdwr_custom_data wrote.
    std::vector<uint8> custom_data;
    bool init;
    // Set once the server has stamped and broadcast the command.
    bool exec = false;

    // The largest tool state a command carries.
    static constexpr uint32 MAX_CUSTOM_DATA = 65536;

private:
    // Gives tool the state the command carries.
    void restore(tool_t* tool) const;
};
