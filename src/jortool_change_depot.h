// The depot tool: carries one depot command, "letter,x,y,z,convoy id[,argument]", from the depot
// window to the depot on every machine alike. Command texts may come from other machines, so
// every field is checked before the depot is touched; a refused text changes nothing.
#pragma once

#include <string>

#include "dataobj/koord3d.h"
#include "jortool.h"

class depot_t;

class tool_change_depot_t : public tool_t {
public:
    enum { TOOL_CHANGE_DEPOT = 26 | SIMPLE_TOOL };

    // One command text taken apart.
    struct command_t {
        char letter = 0;
        koord3d pos = koord3d::invalid;
        uint16 convoy_id = 0;
        bool has_argument = false;
        std::string argument;
    };
    // Takes text apart; false for a malformed text or a number outside its field.
    static bool parse(const char* text, command_t& out);

    tool_change_depot_t() : tool_t(TOOL_CHANGE_DEPOT) {}
    // Runs the command of the default parameter for player; false (the tool is never kept).
    bool init(player_t* player) override;
    // Runs the command as init does; null when done, "" when refused (the reason is logged).
    const char* work(player_t* player, koord3d pos) override;
    // A network game carries the command to every machine, to run at the same step.
    bool is_init_network_save() const override { return false; }
    bool is_work_network_save() const override { return false; }

private:
    // Parses and runs the default parameter; null when done, "" when refused.
    const char* apply(player_t* player);
    // 'l': a line of the depot's line type for the depot's company, with the schedule text.
    const char* new_line(const command_t& cmd, depot_t* depot, player_t* player, bool local);
    // The depot commands, once the depot and the acting company are known.
    const char* run(const command_t& cmd, depot_t* depot, player_t* player, bool local);
};
