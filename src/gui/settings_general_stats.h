// The "General" tab of the settings editor: driving side, autosave, names, timeline, info windows,
// compass and world heights, with the chooser of the savegame format version above the rows.
#pragma once

#include "gui/components/action_listener.h"
#include "gui/components/gui_combobox.h"
#include "gui/settings_stats.h"

class settings_general_stats_t : protected settings_stats_t,
                                 public gui_aligned_container_t,
                                 public action_listener_t {
public:
    // The savegame versions the chooser offers, oldest first.
    static const char* const versions[20];

    void init(const settings_t* sets);
    void read(settings_t* sets);
    // The chooser's listener; a closed list without selection keeps the version as it is.
    bool action_triggered(gui_action_creator_t* comp, value_t v) override;

    using settings_stats_t::disable_rows;
    using settings_stats_t::get_buttons;
    using settings_stats_t::get_numinp;
    gui_combobox_t& get_savegame_chooser() { return savegame; }

private:
    void rows(settings_t* sets);

    gui_combobox_t savegame;
    int shown_version = -1;
};
