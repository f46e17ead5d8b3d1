/*
 * Draws one bar from several watched values, each filling only what reaches beyond the stretches
 * before it, and paints the rest in a fixed colour; the values are read through stored pointers at
 * each draw, so they must outlive the bar's last drawing.
 */
#include "gui/components/gui_speedbar.h"

#include <algorithm>

#include "display/colors.h"
#include "display/shapes.h"
#include "gui/gui_theme.h"

void gui_speedbar_t::add_color_value(const sint32* value, PIXVAL color) {
    values.insert(info_t{color, value, -1});
}

void gui_speedbar_t::set_base(sint32 b) {
    // The fill lengths in draw are divided by base, so zero is stored as 1.
    base = b != 0 ? b : 1;
}

scr_size gui_speedbar_t::get_min_size() const {
    return gui_theme_t::gui_indicator_size;
}

scr_size gui_speedbar_t::get_max_size() const {
    return scr_size(scr_size::inf.w, gui_theme_t::gui_indicator_size.h);
}

void gui_speedbar_t::draw(scr_coord offset) {
    const scr_coord p = pos + offset;
    // 64-bit products: a width times a value near the 32-bit limit must not overflow.
    auto part = [&](sint32 v, int length) { return int(sint64(length) * std::min(base, v) / base); };
    if (vertical) {
        int from = size.h;
        for (const info_t& i : values) {
            const int to = size.h - part(*i.value, size.h);
            if (to < from) {
                display_fillbox_wh_clip_rgb(p.x, p.y + to, size.w, from - to, i.color, true);
                from = to - 1;
            }
        }
        if (from >= 1) display_fillbox_wh_clip_rgb(p.x, p.y, size.w, from, color_idx_to_rgb(229), true);
    } else {
        int from = 0;
        for (const info_t& i : values) {
            const int to = part(*i.value, size.w);
            if (from < to) {
                display_fillbox_wh_clip_rgb(p.x + from, p.y, to - from, size.h, i.color, true);
                // Leaves one pixel unpainted between stretches: with base 100 and width 200, a
                // value of 30 fills 0 to 59, and a following value of 50 fills 61 to 99.
                from = to + 1;
            }
        }
        if (from < size.w)
            display_fillbox_wh_clip_rgb(p.x + from, p.y, size.w - from, size.h, color_idx_to_rgb(229), true);
    }
}
