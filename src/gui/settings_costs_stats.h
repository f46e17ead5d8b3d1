// The "Costs" tab of the settings editor: construction and maintenance costs, shown in whole
// currency units (stored as negative hundredths).
#pragma once

#include "gui/settings_stats.h"

class settings_costs_stats_t : protected settings_stats_t, public gui_aligned_container_t {
public:
    void init(const settings_t* sets);
    void read(settings_t* sets);

    using settings_stats_t::disable_rows;
    using settings_stats_t::get_buttons;
    using settings_stats_t::get_numinp;

private:
    void rows(settings_t* sets);
};
