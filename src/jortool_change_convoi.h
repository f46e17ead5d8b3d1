// The change-convoy command: its parameter "%c,%u[,%s]" (letter, convoy id, extra text) comes
// from windows, scripts or other machines; a malformed or foreign command is logged and changes
// nothing. It acts in init (and in work, for callers going through call_work); never kept.
#pragma once

#include "convoihandle_t.h"
#include "jortool.h"

class tool_change_convoi_t : public tool_t {
public:
    static constexpr uint16 ID = 24 | SIMPLE_TOOL;

    tool_change_convoi_t() : tool_t(ID) {}
    // Runs the command of the parameter; false (the tool is not kept).
    bool init(player_t* player) override;
    // Runs the command; null when it was carried out, "" when refused (see the log).
    const char* work(player_t* player, koord3d) override;
    // Travels to every machine of a network game.
    bool is_init_network_save() const override { return false; }

private:
    // Parses and runs the parameter for player; false when refused.
    bool apply(player_t* player);
};
