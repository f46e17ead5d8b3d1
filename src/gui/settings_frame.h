// The game settings editor: six tabs of rows on one settings object and program-wide values, and
// two buttons that reload the settings from the configuration files or from "default.sve".
// The tabs write back when the window closes; the settings object must outlive the window.
#pragma once

#include "gui/components/action_listener.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_scrollpane.h"
#include "gui/components/gui_tab_panel.h"
#include "gui/gui_frame.h"
#include "gui/settings_climates_stats.h"
#include "gui/settings_costs_stats.h"
#include "gui/settings_display_stats.h"
#include "gui/settings_economy_stats.h"
#include "gui/settings_general_stats.h"
#include "gui/settings_routing_stats.h"

class loadsave_t;
class settings_t;

class settings_frame_t : public gui_frame_t, public action_listener_t {
public:
    explicit settings_frame_t(settings_t* sets);

    const char* get_help_filename() const override { return "settings.txt"; }
    bool has_sticky() const override { return false; }
    // The close event writes the tabs back before the frame sees it.
    bool infowin_event(const event_t* ev) override;
    // The two reload buttons; anything else does nothing.
    bool action_triggered(gui_action_creator_t* comp, value_t v) override;

    // Reads a settings-only stream (as starting a new world writes it) into out; false, with out
    // untouched and the reason logged, for a stream of a pak set, cut short or unreadable.
    static bool read_settings_only(loadsave_t& file, settings_t& out);

    settings_t* get_settings() const { return sets; }
    // True on a network server for the running game's settings: the tabs only show them.
    bool is_read_only() const { return read_only; }

    settings_general_stats_t general;
    settings_display_stats_t display;
    settings_economy_stats_t economy;
    settings_routing_stats_t routing;
    settings_costs_stats_t costs;
    settings_climates_stats_t climates;
    gui_tab_panel_t tabs;
    button_t revert_to_default, revert_to_last_save;

private:
    void init_tabs();
    void read_tabs();
    void revert_to_config();
    void revert_to_saved();

    settings_t* sets;
    bool read_only = false;
    gui_scrollpane_t scrolly_general, scrolly_display, scrolly_economy, scrolly_routing, scrolly_costs,
        scrolly_climates;
};
