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

class nwc_tool_t : public network_broadcast_world_command_t {
public:
    // An empty command for reading a packet.
    nwc_tool_t();
    // Records the sender's current sync step and its checklist; sync_step is the sender's step
    // counter until the server stamps the command. A tool state beyond 256 bytes fails the
    // packet, so the command is never sent.
    nwc_tool_t(player_t* player, tool_t* tool, koord3d pos, uint32 steps, uint32 map_counter, bool init);
    // The copy the server distributes: this process as sender, no tool object.
    nwc_tool_t(const nwc_tool_t& other);
    ~nwc_tool_t() override;

    void rdwr() override;
    const char* get_name() override { return "nwc_tool_t"; }
    // The server's copy, with its own step and checklist; a refused request becomes the error
    // carrier, which only its sender shows. A refused request of the server's own wakes its
    // waiting script at once: a work with "Command refused", an init with false.
    network_broadcast_world_command_t* clone(karte_t* welt) override;
    // Runs init, or work and exit, of a fresh tool of this id restored from the command for the
    // company; the sender (or the waiting script) is told the result.
    void do_command(karte_t* welt) override;
    bool ignore_old_events() const override;

    // Forgets the tools kept per company and id for executing commands.
    static void clear_tool_cache();
    // Makes tool (owned from then on) the one that executes commands of its id for company
    // player_nr, in place of one made by create_tool.
    static void keep_tool(uint8 player_nr, tool_t* tool);
    // Takes the result of a command with a callback id in place of the waiting scripts
    // (suspended_scripts_t) while set; an init's false reads as its error text.
    static void (*report_to_script)(uint32 callback_id, player_t* player, const char* err);

    uint32 last_sync_step = 0;
    checklist_t last_checklist;
    uint8 player_nr = 15;
    uint16 tool_id = 0;
    sint16 wt = -1;
    std::string default_param;
    uint8 flags = 0;
    koord3d pos = koord3d::invalid;
    uint32 callback_id = 0;
    // What the tool's rdwr_custom_data wrote.
    std::vector<uint8> custom_data;
    bool init = false;
    // The client that applied the tool; its own machine shows the result.
    uint32 tool_client_id = 0;
    // The tool wrote more than a command carries.
    bool custom_data_overflow = false;

    // The largest tool state a command carries.
    static constexpr uint32 MAX_CUSTOM_DATA = 256;

private:
    // clone's checks and copy; null when refused.
    network_broadcast_world_command_t* checked_copy(karte_t* welt);
    // Hands the result to the script waiting under callback_id (init_result for an init command,
    // work_result for a work).
    void wake_script(player_t* player, bool init_result, const char* work_result) const;
    // A fresh tool of tool_id with the carried parameter and state, or null.
    tool_t* make_tool() const;
    // Gives tool the state the command carries.
    void restore(tool_t* tool) const;
};
