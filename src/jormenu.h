// A toolbar: a tool that opens a bar of other tools. Toolbar 0 is the main menu; the entries
// come from the menu configuration and are not owned by the toolbar.
#pragma once

#include <string>

#include "jortool.h"
#include "tpl/vector_tpl.h"

class player_t;

class toolbar_t : public tool_t {
public:
    toolbar_t(uint16 id, const char* title, const char* helpfile)
        : tool_t(id), helpfile(helpfile ? helpfile : "") {
        set_default_param(title);
    }
    // Opens the bar for the given company (after a world was loaded or created).
    bool init(player_t* player) override;
    bool is_init_network_save() const override { return true; }
    bool is_work_network_save() const override { return true; }
    const char* get_title() const { return get_default_param(); }
    const char* get_helpfile() const { return helpfile.c_str(); }
    player_t* get_player() const { return player; }

    std::string helpfile;
    // The configured entries in file order.
    vector_tpl<tool_t*> tools;

private:
    player_t* player = nullptr;
};
