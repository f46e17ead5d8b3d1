// A multi-line text from a caller-owned text buffer, one line per newline, sized to the text.
// Nothing is cached: every size query and draw reads the buffer again, so a caller that changes
// the buffer calls recalc_size(); lines far off the screen are only measured.
#pragma once

#include "gui/components/gui_component.h"

class cbuffer_t;

class gui_textarea_t : public gui_component_t {
public:
    explicit gui_textarea_t(cbuffer_t* buf);

    // Shows another buffer (caller-owned) and takes its size.
    void set_buf(cbuffer_t* buf);
    void recalc_size();
    // Widest line plus 10 by the lines' height; (11, 0) for an empty or missing text.
    scr_size calc_size() const;

    scr_size get_min_size() const override { return calc_size(); }
    scr_size get_max_size() const override { return calc_size(); }
    // Draws the lines; grows to fit the widest line and follows the text's height.
    void draw(scr_coord offset) override;

private:
    cbuffer_t* buf;
};
