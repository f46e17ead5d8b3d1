/*
 * Breaks the text into lines in one function that serves both measuring and drawing, so the two
 * agree on every line. Lines break after a space, a newline or a character from a range of scripts
 * written without spaces, and a word without any such point is cut. Drawing leaves the stored
 * height alone; recalc_size() adapts it.
 */
#include "gui/components/gui_fixedwidth_textarea.h"

#include <algorithm>

#include "display/text.h"
#include "gui/gui_theme.h"
#include "unicode.h"
#include "utils/cbuffer.h"

gui_fixedwidth_textarea_t::gui_fixedwidth_textarea_t(cbuffer_t* b, sint16 width) : buf(b) {
    init(scr_coord(0, 0), scr_size(0, 0));
    if (width > 0) gui_component_t::set_size(scr_size(width, 0));
}

void gui_fixedwidth_textarea_t::set_width(scr_coord_val w) {
    if (w > 0) set_size(scr_size(w, 0));
}

void gui_fixedwidth_textarea_t::set_reserved_area(scr_size area) {
    if (area.w >= 0 && area.h >= 0) reserved_area = area;
}

void gui_fixedwidth_textarea_t::recalc_size() {
    const scr_size s = calc_display_text(scr_coord(0, 0), false);
    // The height does not affect the wrapping, so one pass is enough.
    if (s.h != size.h) set_size(scr_size(size.w, s.h));
}

scr_size gui_fixedwidth_textarea_t::get_min_size() const {
    // Wrapping without drawing changes nothing.
    const scr_size s =
        const_cast<gui_fixedwidth_textarea_t*>(this)->calc_display_text(scr_coord(0, 0), false);
    return scr_size(std::max(s.w, reserved_area.w), std::max(s.h, reserved_area.h));
}

void gui_fixedwidth_textarea_t::draw(scr_coord offset) {
    calc_display_text(offset + pos, true);
}

scr_size gui_fixedwidth_textarea_t::calc_display_text(scr_coord offset, bool draw) {
    const utf8* const text = reinterpret_cast<const utf8*>(buf ? buf->get_str() : "");
    if (!text || !*text) return scr_size(size.w, 0);
    const int H = large_font_total_height;

    int y = 0, x = 0;
    const utf8* line_start = text;
    const utf8* p = text;
    for (;;) {
        const int limit = y < reserved_area.h ? size.w - reserved_area.w : size.w;
        // last_break is where the next line will start, and carry is the width read since then.
        const utf8* last_break = line_start;
        int carry = 0;
        // Every line takes at least one character, so no width (not even 0) can stall the loop.
        while (x < limit || p == line_start) {
            if (*p == 0) {
                last_break = p;
                carry = 0;
                break;
            }
            const utf32 c = utf8_decoder_t::decode(p);
            if (c == '\n') {
                last_break = p;
                carry = 0;
                break;
            }
            const int w = display_get_char_width(c);
            if (c == ' ' || (c >= 0x3000 && c <= 0xFE6F)) {
                if (c != ' ' || x != 0) x += w;
                last_break = p;
                carry = 0;
            } else {
                x += w;
                carry += w;
            }
        }

        const utf8* draw_end;
        if (last_break == line_start) {
            // No break point fitted: the word is cut after the last character read.
            last_break = p;
            carry = 0;
            draw_end = p;
        } else {
            draw_end = last_break;
            // The one space or newline that ended the line is not drawn.
            if (draw_end > line_start && (draw_end[-1] == ' ' || draw_end[-1] == '\n')) draw_end--;
        }
        if (draw && draw_end > line_start) {
            display_text_proportional_len_clip_rgb(
                offset.x, offset.y + y, reinterpret_cast<const char*>(line_start), ALIGN_LEFT | DT_CLIP,
                gui_theme_t::gui_color_text, true, sint32(draw_end - line_start));
        }
        y += H;
        // The text ends with what was drawn; a final newline or space leaves one more, empty line.
        if (*p == 0 && *draw_end == 0) break;
        // p is not moved back: the characters between last_break and p are already read and carry
        // holds their width, so the next line starts with x at that value.
        line_start = last_break;
        x = carry;
    }
    return scr_size(size.w, y);
}
