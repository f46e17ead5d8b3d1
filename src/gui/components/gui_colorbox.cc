/*
 * Draws the bar at the theme's indicator height, whatever height the layout or set_max_size gave;
 * only the width varies.
 */
#include "gui/components/gui_colorbox.h"

#include "display/colors.h"
#include "display/shapes.h"
#include "gui/gui_theme.h"

gui_colorbox_t::gui_colorbox_t(PIXVAL c) : color(c) {
    set_visible(true);
    max_size = scr_size(scr_size::inf.w, gui_theme_t::gui_indicator_size.h);
}

scr_size gui_colorbox_t::get_min_size() const {
    return gui_theme_t::gui_indicator_size;
}

scr_size gui_colorbox_t::get_max_size() const {
    return scr_size(max_size.w, gui_theme_t::gui_indicator_size.h);
}

void gui_colorbox_t::draw(scr_coord offset) {
    const scr_coord p = pos + offset;
    const scr_coord_val h = gui_theme_t::gui_indicator_size.h;
    display_ddd_box_clip_rgb(p.x, p.y, size.w, h, color_idx_to_rgb(229), color_idx_to_rgb(233));
    // Inset by one pixel on each side so that the frame stays visible: a bar 20 wide gets a fill
    // 18 wide.
    display_fillbox_wh_clip_rgb(p.x + 1, p.y + 1, size.w - 2, h - 2, color, true);
}
