// The "Climate Control" tab of the settings editor: water level, mountains, snowlines, climate
// start heights, lakes, rivers and forests. Watched inputs write the tab back at once.
#pragma once

#include "gui/components/action_listener.h"
#include "gui/components/gui_label_buf.h"
#include "gui/settings_stats.h"

class settings_climates_stats_t : protected settings_stats_t,
                                  public gui_aligned_container_t,
                                  public action_listener_t {
public:
    void init(settings_t* sets);
    void read(settings_t* sets);
    // A watched input changed: the tab goes into the settings of the last init; the first three inputs
    // also redraw the new-world dialog's preview.
    bool action_triggered(gui_action_creator_t* comp, value_t v) override;
    // A read-only tab writes nothing on a change.
    void set_read_only(bool yesno) { read_only = yesno; }

    using settings_stats_t::disable_rows;
    using settings_stats_t::get_buttons;
    using settings_stats_t::get_numinp;
    const char* get_summer_text() const;

private:
    void rows(settings_t* sets);

    settings_t* local_sets = nullptr;
    gui_label_buf_t* summer = nullptr;
    bool read_only = false;
};
