// The scrolled list of a convoy list window: its rows are convoy rows, ordered by the window's
// convoy order. Sorting walks all rows; rows of gone convoys drop out first.
#pragma once

#include "gui/components/gui_scrolled_list.h"

class convoi_frame_t;

class gui_scrolled_convoy_list_t : public gui_scrolled_list_t {
public:
    explicit gui_scrolled_convoy_list_t(convoi_frame_t* main);

    // True when the convoy of row a comes before that of row b.
    static bool compare(const gui_component_t* a, const gui_component_t* b);

    convoi_frame_t* main;
    // The window whose list sorts now.
    static convoi_frame_t* main_static;
};
