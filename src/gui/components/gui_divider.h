// A horizontal rule between parts of a window, drawn with the theme's divider skin; it takes
// its height from the theme and any width.
#pragma once

#include "gui/components/gui_component.h"

class gui_divider_t : public gui_component_t {
public:
    scr_size get_min_size() const override;
    scr_size get_max_size() const override;
    void draw(scr_coord offset) override;
};
