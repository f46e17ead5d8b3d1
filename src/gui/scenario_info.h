// The scenario information window: the scenario's info, goal, rules, result, about and debug
// texts (and its script's error log) in tabs, following the texts while open. Each draw checks
// six changed flags; links move the view, run a script expression or switch the tab.
#pragma once

#include "gui/components/action_listener.h"
#include "gui/components/gui_flowtext.h"
#include "gui/components/gui_tab_panel.h"
#include "gui/gui_frame.h"
#include "gui/jorwin.h"

class dynamic_string;
class scenario_t;

class scenario_info_t : public gui_frame_t, public action_listener_t {
public:
    // Built from the scenario of the running world.
    scenario_info_t();

    uint32 get_rdwr_id() override { return magic_scenario_info; }
    // The window's size, then its tab (limited to the last tab on both sides).
    void rdwr(loadsave_t* file) override;
    // Takes over changed texts, then draws the frame.
    void draw(scr_coord pos, scr_size size) override;
    bool action_triggered(gui_action_creator_t* comp, value_t extra) override;
    void set_windowsize(scr_size size) override;

    // Shows the tab named which ("info", "goal", "rules", "result", "about", "debug"); any other
    // name shows the first tab.
    void open_tab(const char* which);

    const gui_tab_panel_t& get_tabs() const { return tabs; }
    // The name of the shown tab ("error" for the error log).
    const char* get_tab() const;

private:
    // The page's size inside the window: the window less margins, bars and title.
    scr_size page_area() const;
    // Gives text to page, clears its flag and sizes the page.
    void take_text(gui_flowtext_t& page, dynamic_string& text);
    // Follows a clicked link's target.
    void follow_link(const char* target);

    scenario_t* scenario;
    gui_tab_panel_t tabs;
    gui_flowtext_t info, goal, rule, result, about, error, debug_msg;
};
