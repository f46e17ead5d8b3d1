// The colour dialog of a company: 28 primary and 28 secondary colour buttons, "X" on the colours
// other companies use. A choice goes to the company by the player tool and becomes the slot's
// default colours for later worlds.
#pragma once

#include "gui/components/action_listener.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_textarea.h"
#include "gui/gui_frame.h"
#include "utils/cbuffer.h"

class player_t;

// A square colour button wide enough for its "X".
class choose_color_button_t : public button_t {
public:
    choose_color_button_t();
    scr_size get_min_size() const override { return scr_size(w, w); }

private:
    scr_coord_val w;
};

class farbengui_t : public gui_frame_t, public action_listener_t {
public:
    enum { COLORS = 28 };

    explicit farbengui_t(player_t* player);
    const char* get_help_filename() const override { return "color.txt"; }
    // True for a colour button; closes the window when the slot holds another company now.
    bool action_triggered(gui_action_creator_t* comp, value_t v) override;

    player_t* get_player() const { return player; }
    choose_color_button_t* get_primary(int n) const { return player_color_1[n]; }
    choose_color_button_t* get_secondary(int n) const { return player_color_2[n]; }

private:
    player_t* player;
    // The slot, kept apart: player may be gone when a button is clicked.
    uint8 slot;
    cbuffer_t buf;
    gui_textarea_t txt;
    choose_color_button_t* player_color_1[COLORS];
    choose_color_button_t* player_color_2[COLORS];
};
