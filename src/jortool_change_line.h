// The change-line command: "letter,line id[,arguments]" from the line windows, scripts or other
// machines creates, edits, trims or deletes lines and unites lineless convoys into lines. A
// malformed or foreign command is logged and changes nothing; "u" costs about one pass over the
// world's convoys (grouped by a schedule hash), "t" one pass over the company's lines.
#pragma once

#include "jortool.h"

class tool_change_line_t : public tool_t {
public:
    static constexpr uint16 ID = 25 | SIMPLE_TOOL;

    tool_change_line_t() : tool_t(ID) {}
    // Runs the command of the parameter; false (the tool is not kept).
    bool init(player_t* player) override;
    // Runs the command; null when it was carried out, "" when refused (see the log).
    const char* work(player_t* player, koord3d) override;
    // Travels to every machine of a network game.
    bool is_init_network_save() const override { return false; }

    // Removes convoys of the player's lines of type that carried less than percent of their
    // offered capacity over six months; each line keeps at least (n + 2) / 2. Convoys removed.
    static uint32 trim_lines(player_t* player, int type, uint32 percent);
    // Puts the player's lineless convoys with matching schedules into new lines; lines made.
    static uint32 unite_convoys(player_t* player);

private:
    // Parses and runs the parameter for player; false when refused.
    bool apply(player_t* player);
};
