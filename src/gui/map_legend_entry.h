// One line of the minimap window's industry legend: a colour box and a translated name.
#pragma once

#include "display/shapes.h"
#include "display/text.h"
#include "gui/components/gui_label.h"
#include "gui/gui_theme.h"

// The label is a plain member and not a child of a container, so the entry sizes, places and draws
// it itself.
class legend_entry_t : public gui_component_t {
public:
    legend_entry_t(const char* text, PIXVAL colour)
        : label(text, gui_theme_t::gui_color_text, gui_label_t::left), color(colour) {
        label.set_size(label.get_min_size());
    }
    scr_size get_min_size() const override {
        // The width adds up the same three pieces that draw() lays side by side: a box of 10, a
        // gap of 4 and a text of 50 give 64.
        return scr_size(gui_theme_t::gui_hspace + gui_theme_t::gui_indicator_size.w + label.get_min_size().w,
                        label.get_min_size().h);
    }
    scr_size get_max_size() const override { return scr_size(scr_size::inf.w, label.get_max_size().h); }
    void draw(scr_coord offset) override {
        const scr_coord p = offset + get_pos();
        const scr_size ind = gui_theme_t::gui_indicator_size;
        // The box is centred on the font height: a font of 14 and a box of 8 put it 3 pixels down.
        display_fillbox_wh_clip_rgb(p.x, (scr_coord_val)(p.y + (large_font_total_height - ind.h) / 2), ind.w,
                                    ind.h, color, true);
        label.draw(scr_coord((scr_coord_val)(p.x + ind.w + gui_theme_t::gui_hspace), p.y));
    }
    const char* get_text() const { return label.get_text_pointer(); }

private:
    gui_label_t label;
    PIXVAL color;
};
