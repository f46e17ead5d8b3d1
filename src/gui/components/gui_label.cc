/*
 * Measures and draws one line of text, splitting money amounts at the separator so that they line
 * up in a column. Text reaches the label through set_text_pointer(), which stores the pointer and
 * may fit the width. The money column's anchor rests on separator_width, which all labels share
 * and which is measured again when a label is constructed or aligned as money_right.
 */
#include "gui/components/gui_label.h"

#include <cstdlib>
#include <cstring>

#include "dataobj/translator.h"
#include "display/text.h"
#include "gui/components/gui_size_pass.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "jorsys.h"
#include "utils/jorstring.h"

namespace {

// Width of ",00$" in the current font: the room right of a money column's anchor.
scr_coord_val separator_width = 0;

int text_width(const char* t, size_t len = 0x7FFF) {
    return display_calc_proportional_string_len_width(t, len);
}

} // namespace

PIXVAL gui_label_t::default_color() {
    return gui_theme_t::gui_color_text;
}

gui_label_t::gui_label_t(const char* txt, PIXVAL c, align_t a) : align(a), color(c) {
    tooltip = nullptr;
    // In the current font; only money columns need it.
    if (a == money_right) separator_width = text_width(",00$");
    // Has to precede set_text(), which replaces only the width and keeps this height. A null text
    // leaves the button width in place.
    set_size(scr_size(gui_theme_t::gui_button_size.w, gui_theme_t::gui_label_size.h));
    set_pos(scr_coord(0, 0));
    set_text(txt);
    color = c;
    align = a;
    shadowed = false;
}

void gui_label_t::set_align(align_t a) {
    align = a;
    if (a == money_right) separator_width = text_width(",00$");
}

void gui_label_t::init(const char* txt, scr_coord p, PIXVAL c, align_t a) {
    set_pos(p);
    set_text(txt);
    color = c;
    set_align(a);
}

void gui_label_t::set_text(const char* txt, bool autosize) {
    set_text_pointer(txt ? translator::translate(txt) : nullptr, autosize);
}

void gui_label_t::set_text_pointer(const char* txt, bool autosize) {
    text = txt;
    // A null or empty text keeps the former width, so the label does not collapse.
    if (autosize && text && *text) set_size(scr_size(text_width(text), size.h));
}

scr_coord_val gui_label_t::width_of_text() const {
    return measured.of(text, [](const char* t) { return text_width(t); });
}

scr_size gui_label_t::get_min_size() const {
    // Only a null text falls back to the button width; an empty one is measured.
    return scr_size(text ? width_of_text() : gui_theme_t::gui_button_size.w, gui_theme_t::gui_label_size.h);
}

scr_size gui_label_t::get_max_size() const {
    // Other alignments need spare room to place the text in, so they may grow without limit.
    if (align == left) return get_min_size();
    return scr_size(scr_size::inf.w, get_min_size().h);
}

void gui_label_t::draw(scr_coord offset) {
    const scr_rect area(pos + offset, size);
    if (align == money_right) {
        if (text) {
            // In an area from x 100, 80 wide, with a separator_width of 20 the anchor is 160:
            // "1,234" of "1,234.56" ends there and ".56" starts there.
            const scr_coord_val anchor = area.x + area.w - separator_width;
            const char first = text[0];
            // atol() also gives 0 for "0.50", so the digit test keeps that an amount. A word such
            // as "none" goes flush to the right edge instead.
            if (atol(text) == 0 && !(first >= '0' && first <= '9')) {
                display_text_proportional_len_clip_rgb(anchor + separator_width, area.y, text,
                                                       ALIGN_RIGHT | DT_CLIP, color, true, -1);
            } else {
                const char* sep = strrchr(text, get_fraction_sep());
                const char* suffix = get_large_money_string();
                // Without a fraction separator the first character of the large money suffix
                // serves as the split point, so shortened amounts line up at their suffix.
                if (!sep && suffix && *suffix) sep = strrchr(text, *suffix);
                if (sep) {
                    display_text_proportional_len_clip_rgb(anchor, area.y, sep, ALIGN_LEFT | DT_CLIP, color,
                                                           true, -1);
                    // With the separator in first place no digits remain to draw on its left.
                    if (sep > text) {
                        display_text_proportional_len_clip_rgb(anchor, area.y, text, ALIGN_RIGHT | DT_CLIP,
                                                               color, true, (sint32)(sep - text));
                    }
                } else {
                    // An amount without any split point ends at the anchor, in line with the whole
                    // units of other rows.
                    display_text_proportional_len_clip_rgb(anchor, area.y, text, ALIGN_RIGHT | DT_CLIP, color,
                                                           true, -1);
                }
            }
        }
    } else if (text) {
        const int a = align == left ? ALIGN_LEFT : (align == centered ? ALIGN_CENTER_H : ALIGN_RIGHT);
        display_proportional_ellipsis_rgb(area, text, a | DT_CLIP, color, true, shadowed, color_shadow);
    }
    if (tooltip) {
        const int mx = get_mouse_x(), my = get_mouse_y();
        // Taking off only offset leaves the mouse position relative to the parent, not to the
        // label.
        if (getroffen(mx - offset.x, my - offset.y)) {
            win_set_tooltip(mx + 16, area.y + area.h + 12, tooltip, this);
        }
    }
}
