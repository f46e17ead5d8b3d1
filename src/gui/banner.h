// The start banner: a borderless panel with the program's name, version, credits and the five
// ways to begin (new map, load game, load scenario, join game, quit). While on top it takes every
// mouse event; clicks outside it are dropped. Each button closes all windows, banner included.
#pragma once

#include "gui/components/action_listener.h"
#include "gui/components/gui_button.h"
#include "gui/gui_frame.h"

class banner_t : public gui_frame_t, public action_listener_t {
public:
    banner_t();
    FLAGGED_PIXVAL get_titlecolor() const override;
    bool has_sticky() const override { return false; }
    bool has_title() const override { return false; }
    // Everywhere: the banner is asked about every mouse event while it is on top.
    bool is_hit(int, int) override { return true; }
    // Passes on events inside the window, drops the others; never reports an event as used.
    bool infowin_event(const event_t* ev) override;
    // The frame, then a line in colour 15 along the top edge.
    void draw(scr_coord pos, scr_size size) override;
    bool action_triggered(gui_action_creator_t* comp, value_t value) override;

    button_t new_map, load_map, load_scenario, join_map, quit;

private:
    gui_aligned_container_t* button_table = nullptr;
    bool logged_place = false;
};
