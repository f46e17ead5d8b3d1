// A toolbar: a tool that opens a bar of other tools. So far the main menu's life cycle.
#pragma once

#include <string>

#include "jortool.h"

class player_t;

class toolbar_t : public tool_t {
public:
    explicit toolbar_t(const char* name) : tool_t(TOOLBAR_TOOL), name(name) {}
    // Opens the bar for the given company (after a world was loaded or created).
    bool init(player_t* player) override;
    const char* get_name() const { return name.c_str(); }
    player_t* get_player() const { return player; }

private:
    std::string name;
    player_t* player = nullptr;
};
