// The scroll view of the minimap window: it takes all free space when the window grows.
#pragma once

#include "gui/components/gui_scrollpane.h"

class gui_scrollpane_map_t : public gui_scrollpane_t {
public:
    using gui_scrollpane_t::gui_scrollpane_t;
    scr_size get_max_size() const override { return scr_size::inf; }
};
