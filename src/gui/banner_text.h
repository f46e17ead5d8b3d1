// The start banner's credits box: a very dark box of five text rows in which the credits rise
// by one pixel every 70 ms and fade towards the bottom; after the last row they start again.
// Marks itself dirty on every draw, so it is redrawn every frame.
#pragma once

#include "gui/components/gui_component.h"
#include "jortypes.h"

class banner_text_t : public gui_component_t {
public:
    banner_text_t();
    // Five rows of the large font plus two pixels; any width.
    scr_size get_min_size() const override;
    scr_size get_max_size() const override { return scr_size::inf; }
    void draw(scr_coord offset) override;

    int get_line() const { return line; }
    // The credits rows: left and right text per row, ended by a null pointer.
    static const char* const scrolltext[];

private:
    sint32 last_ms;
    int line;
};
