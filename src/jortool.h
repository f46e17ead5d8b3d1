// Tools: everything the player does to the world goes through one. So far the menu life cycle
// the start-up drives: creating the tools, reading the pak set's toolbars and deleting them all.
#pragma once

#include <string>

#include "tpl/vector_tpl.h"

class player_t;
class toolbar_t;

class tool_t {
public:
    tool_t() = default;
    virtual ~tool_t() = default;
    tool_t(const tool_t&) = delete;
    tool_t& operator=(const tool_t&) = delete;

    // The toolbars; after read_menu entry 0 is the main menu.
    static vector_tpl<toolbar_t*> toolbar_tool;

    // Creates one object of every tool; runs before the pak files are loaded.
    static void init_menu();
    // Reads pak_folder + "config/menuconf.tab" and creates the toolbars (at least the main menu).
    static void read_menu(const std::string& pak_folder);
    // Deletes every tool and toolbar.
    static void exit_menu();
};
