/*
 * Measures and draws the buffer's text line by line. calc_size() and draw() share one line walker,
 * so they agree on what counts as a line. Drawing also corrects the component's size when the text
 * no longer matches it.
 */
#include "gui/components/gui_textarea.h"

#include <algorithm>
#include <cstring>

#include "display/text.h"
#include "gui/gui_theme.h"
#include "utils/cbuffer.h"

namespace {

// Calls f(line, length) for each line; a newline at the very end starts no further line.
template <class F>
void for_each_line(const char* text, F f) {
    // The last line has no newline, so its length comes from strlen and the loop ends. Empty lines
    // in between count: "a\n\nb" gives three calls, the second with length 0.
    while (*text) {
        const char* nl = strchr(text, '\n');
        const size_t len = nl ? size_t(nl - text) : strlen(text);
        f(text, len);
        if (!nl) break;
        text = nl + 1;
    }
}

} // namespace

gui_textarea_t::gui_textarea_t(cbuffer_t* b) : buf(b) {
    gui_component_t::set_size(calc_size());
}

void gui_textarea_t::set_buf(cbuffer_t* b) {
    buf = b;
    set_size(calc_size());
}

void gui_textarea_t::recalc_size() {
    set_size(calc_size());
}

scr_size gui_textarea_t::calc_size() const {
    const char* text = buf ? buf->get_str() : nullptr;
    if (!text || !*text) return scr_size(11, 0);
    int w = 0, lines = 0;
    for_each_line(text, [&](const char* line, size_t len) {
        w = std::max(w, display_calc_proportional_string_len_width(line, len));
        lines++;
    });
    return scr_size(std::max(w, 1) + 10, lines * large_font_total_height);
}

void gui_textarea_t::draw(scr_coord offset) {
    const int H = large_font_total_height;
    const scr_coord p = offset + pos;
    int w = size.w - 10, h = 0;
    const char* text = buf ? buf->get_str() : nullptr;
    if (text) {
        int y = p.y;
        const int bottom = display_get_height() + H;
        for_each_line(text, [&](const char* line, size_t len) {
            int lw;
            // Lines more than one line height outside the screen are measured instead of drawn, so
            // they still count towards the width.
            if (-H <= y && y <= bottom) {
                lw = display_text_proportional_len_clip_rgb(p.x, y, line, ALIGN_LEFT | DT_CLIP,
                                                            gui_theme_t::gui_color_text, true, sint32(len));
            } else {
                lw = display_calc_proportional_string_len_width(line, len);
            }
            w = std::max(w, lw);
            h += H;
            y += H;
        });
    }
    w += 10;
    const scr_size s(std::max(w, size.w), h);
    // Resizes only on a real change. The width never shrinks here, while the height may.
    if (s != size) set_size(s);
}
