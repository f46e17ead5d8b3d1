// The "Helligk." tab of the settings editor: frame rate, simple drawing, water animation, window
// and tooltip colours and timings. It edits program-wide values only.
#pragma once

#include "gui/settings_stats.h"

class settings_display_stats_t : protected settings_stats_t, public gui_aligned_container_t {
public:
    void init(const settings_t* sets);
    void read(settings_t* sets);

    using settings_stats_t::disable_rows;
    using settings_stats_t::get_buttons;
    using settings_stats_t::get_numinp;

private:
    void rows(settings_t* sets);
};
