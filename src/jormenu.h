// A toolbar: a tool that opens a bar of other tools. Toolbar 0 is the main menu; the entries
// come from the menu configuration and are not owned by the toolbar. Its window (the tool
// selector) is made by the first update and kept until the program ends.
#pragma once

#include <string>

#include "jortool.h"
#include "tpl/vector_tpl.h"

class player_t;
class tool_selector_t;

class toolbar_t : public tool_t {
public:
    toolbar_t(uint16 id, const char* title, const char* helpfile)
        : tool_t(id), helpfile(helpfile ? helpfile : "") {
        set_default_param(title);
    }
    ~toolbar_t() override;
    // No icon where the bar would show nothing (or it is the public service's and player is not).
    image_id get_icon(player_t* player) const override;
    // Its window is open.
    bool is_selected() const override;
    // The translated title.
    const char* get_tooltip(const player_t* player) const override;
    // Updates the bar and opens its window (not for the main menu); never stays selected.
    bool init(player_t* player) override;
    // Closes its window.
    bool exit(player_t* player) override;
    bool is_init_network_save() const override { return true; }
    bool is_work_network_save() const override { return true; }
    // Fills the window again with the entries the company may use now.
    virtual void update(player_t* player);

    const char* get_title() const { return get_default_param(); }
    const char* get_helpfile() const { return helpfile.c_str(); }
    tool_selector_t* get_tool_selector() const { return tool_selector; }
    // Its index in toolbar_tool.
    uint32 get_index() const;

    std::string helpfile;
    // The configured entries in file order.
    vector_tpl<tool_t*> tools;

protected:
    // The bar is for the public service only and player is another company.
    bool is_hidden_for(const player_t* player) const;

    tool_selector_t* tool_selector = nullptr;
};
