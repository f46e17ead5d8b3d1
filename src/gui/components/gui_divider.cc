/*
 * Stretches the theme's divider image over the component's rectangle; the smallest and the largest
 * size differ only in width.
 */
#include "gui/components/gui_divider.h"

#include "display/stretch.h"
#include "gui/gui_theme.h"

scr_size gui_divider_t::get_min_size() const {
    return gui_theme_t::gui_divider_size;
}

scr_size gui_divider_t::get_max_size() const {
    return scr_size(scr_size::inf.w, gui_theme_t::gui_divider_size.h);
}

void gui_divider_t::draw(scr_coord offset) {
    display_img_stretch(gui_theme_t::divider, scr_rect(pos + offset, size));
}
