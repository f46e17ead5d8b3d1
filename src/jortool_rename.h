// The rename command: a kind letter, then an id (c convoy, h stop, l line, p company, t city) or
// a position "x,y,z" (f factory, m label), a comma and the new name, which may hold commas and is
// cut to 256 bytes. Foreign objects are refused in a network game; refusals change nothing.
#pragma once

#include <string>

#include "jortool.h"

class tool_rename_t : public tool_t {
public:
    static constexpr uint16 ID = 31 | SIMPLE_TOOL;

    tool_rename_t() : tool_t(ID) {}
    // Runs the command of the parameter; false (the tool is not kept).
    bool init(player_t* player) override;
    // Runs the command; null when it was carried out, "" when refused (see the log).
    const char* work(player_t* player, koord3d) override;
    // Travels to every machine of a network game.
    bool is_init_network_save() const override { return false; }
    // The parameter renaming object id of kind to name: "<kind><id>,<name>", the name cut to
    // 256 bytes at a character boundary.
    static std::string command_text(char kind, uint32 id, const char* name);

private:
    // Parses and runs the parameter for player; false when refused.
    bool apply(player_t* player);
};
