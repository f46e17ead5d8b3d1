// The scrolled list of the stop list window: its sort first shows only the rows whose stop
// passes the stop list's filter, then orders them by the stop list's criterion. Each sort walks
// all rows once for the filter.
#pragma once

#include "gui/components/gui_scrolled_list.h"

class gui_scrolled_halt_list_t : public gui_scrolled_list_t {
public:
    gui_scrolled_halt_list_t();

    // Row visibility from the filter, then the order.
    void sort();
    // True when the stop of row a comes before that of row b.
    static bool compare(const gui_component_t* a, const gui_component_t* b);
};
