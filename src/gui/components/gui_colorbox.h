// A framed bar filled with one colour (status indicators, line colours); the theme gives its
// height and least width.
#pragma once

#include "display/jorgraph.h"
#include "gui/components/gui_component.h"

class gui_colorbox_t : public gui_component_t {
public:
    explicit gui_colorbox_t(PIXVAL color = 0);
    void set_color(PIXVAL c) { color = c; }
    PIXVAL get_color() const { return color; }
    // Limits the width the layout may give.
    void set_max_size(scr_size s) { max_size = s; }
    scr_size get_min_size() const override;
    scr_size get_max_size() const override;
    void draw(scr_coord offset) override;

private:
    PIXVAL color;
    scr_size max_size;
};
