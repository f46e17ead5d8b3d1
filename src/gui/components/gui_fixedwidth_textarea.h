// A caller-owned text buffer word-wrapped to a fixed width, optionally leaving a rectangle at its
// top right free for an embedded component (such as an object view). Nothing is cached: each
// size query and draw wraps the whole text again.
#pragma once

#include "gui/components/gui_component.h"

class cbuffer_t;

class gui_fixedwidth_textarea_t : public gui_component_t {
public:
    // width > 0 sets the size (width, 0).
    gui_fixedwidth_textarea_t(cbuffer_t* buf, sint16 width);

    // Stores the size; the wrapping follows at the next query or draw.
    void set_size(scr_size size) override { gui_component_t::set_size(size); }
    // w > 0 sets the size (w, 0); other widths are ignored.
    void set_width(scr_coord_val w) override;
    // The free rectangle (width, height) at the top right; negative dimensions are ignored.
    void set_reserved_area(scr_size area);
    scr_size get_reserved_area() const { return reserved_area; }
    // Takes the height the wrapped text needs.
    void recalc_size();
    // Wraps the text at offset, drawing it on request; returns (own width, text height).
    scr_size calc_display_text(scr_coord offset, bool draw);

    scr_size get_min_size() const override;
    scr_size get_max_size() const override { return get_min_size(); }
    void draw(scr_coord offset) override;

private:
    cbuffer_t* buf;
    scr_size reserved_area{0, 0};
};
