// A stretchable spacer of the grid layout: draws nothing, needs no room, and takes all the width
// (fill_x) or height (fill_y) the grid has left over.
#pragma once

#include "gui/components/gui_component.h"

class gui_fill_t : public gui_component_t {
public:
    explicit gui_fill_t(bool fill_x = true, bool fill_y = false) : fill_x(fill_x), fill_y(fill_y) {}
    void draw(scr_coord) override {}
    scr_size get_min_size() const override { return scr_size(0, 0); }
    scr_size get_max_size() const override {
        return scr_size(fill_x ? scr_size::inf.w : 0, fill_y ? scr_size::inf.h : 0);
    }

private:
    bool fill_x, fill_y;
};
