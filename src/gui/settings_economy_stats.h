// The "Economy" tab of the settings editor: companies, starting money, vehicles, tolls, factories,
// towns, the ten locality entries and traffic.
#pragma once

#include "gui/settings_stats.h"

class settings_economy_stats_t : protected settings_stats_t, public gui_aligned_container_t {
public:
    void init(const settings_t* sets);
    void read(settings_t* sets);

    using settings_stats_t::disable_rows;
    using settings_stats_t::get_buttons;
    using settings_stats_t::get_numinp;

private:
    void rows(settings_t* sets);
};
