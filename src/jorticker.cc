/*
 * Keeps a queue of texts and moves them left through one line of the screen. add_msg places a
 * cleaned text past the right edge, update shifts the whole queue and adds up the pixels moved,
 * and draw scrolls the band already on screen by that sum, then paints what came free. When
 * redraw_all is set, draw repaints everything through redraw, which resets both the flag and the
 * sum. All state lives in file-level variables without a lock, so there is one ticker and one
 * calling thread.
 */
#include "jorticker.h"

#include <cstring>

#include "display/shapes.h"
#include "display/text.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "tpl/slist_tpl.h"

namespace {
constexpr uint32 MAX_TEXTS = 4;
// Pixels between the end of one text and the start of the next.
constexpr int TEXT_GAP = 18;
// Stays below the 256 bytes of node::msg, so the closing zero has room.
constexpr size_t MAX_TEXT_LEN = 250;

slist_tpl<ticker::node>& texts() {
    static slist_tpl<ticker::node> list;
    return list;
}
int next_pos = 0;
// Grows by 2 with each update and is reset by drawing, so several updates between two draws still
// scroll the band by the right distance.
int dx_since_last_draw = 0;
bool redraw_all = false;
koord default_pos = koord::invalid;
sint16 TICKER_YPOS_BOTTOM = 0;

int band_height() {
    return large_font_total_height + 2;
}
void recalc_ypos() {
    TICKER_YPOS_BOTTOM = (sint16)(win_get_statusbar_height() + large_font_total_height + 3);
}
// The band ends where the status bar starts: with a screen 600 high, a status bar of 16 and a font
// of 11, TICKER_YPOS_BOTTOM is 30, the top 571 and the height 13, which reaches 584.
int band_top() {
    return display_get_height() - TICKER_YPOS_BOTTOM + 1;
}

void draw_texts(int width) {
    const scr_coord_val text_y = (scr_coord_val)(display_get_height() - TICKER_YPOS_BOTTOM + 2);
    for (const ticker::node& n : texts()) {
        if (n.xpos < width) {
            display_text_proportional_len_clip_rgb(n.xpos, text_y, n.msg, ALIGN_LEFT | DT_CLIP,
                                                   (PIXVAL)n.color, true, -1, 0);
        }
    }
}
} // namespace

void ticker::add_msg(const char* text, koord pos, uint32 color) {
    if (!text) return;
    int start;
    if (!texts().empty()) {
        if (texts().get_count() >= MAX_TEXTS) return;
        // An empty text compares zero characters and so matches too: it is dropped while others
        // are queued.
        if (strncmp(texts().back().msg, text, strlen(text)) == 0) return;
        start = next_pos;
    } else {
        redraw_all = true;
        next_pos = display_get_width();
        start = next_pos;
        default_pos = koord::invalid;
    }

    node n{};
    size_t len = 0;
    const char* p = text;
    while (*p == ' ' || *p == '\n') p++;
    for (; *p && len < MAX_TEXT_LEN; p++) {
        const char c = *p == '\n' ? ' ' : *p;
        if (c == ' ' && len > 0 && n.msg[len - 1] == ' ') continue;
        n.msg[len++] = c;
    }
    n.msg[len] = 0;
    n.pos = pos;
    n.color = color;
    n.xpos = (sint16)start;
    n.w = display_calc_proportional_string_len_width(n.msg, 0x7FFF);
    texts().append(n);
    // On a screen 800 wide a text of 100 pixels starts at 800 and the next one at 918, or at 908
    // after five updates.
    next_pos += n.w + TEXT_GAP;
}

void ticker::update() {
    const int width = display_get_width();
    if (texts().empty()) {
        dx_since_last_draw += 2;
        next_pos = next_pos - 2 > width ? next_pos - 2 : width;
        redraw_all = true;
        return;
    }
    for (node& n : texts()) {
        n.xpos = (sint16)(n.xpos - 2);
        // The list runs from oldest to newest, so the last text inside the screen wins.
        if (n.xpos < width) default_pos = n.pos;
    }
    dx_since_last_draw += 2;
    next_pos = next_pos - 2 > width ? next_pos - 2 : width;
    while (!texts().empty() && texts().front().xpos + texts().front().w < 0) texts().remove_first();
    if (texts().empty()) redraw_all = true;
}

void ticker::draw() {
    // Must come before the scrolling, which relies on the band on screen being the one drawn last.
    if (redraw_all) {
        redraw();
        return;
    }
    if (texts().empty()) return;
    recalc_ypos();
    const int width = display_get_width();
    if (width < 1) return;
    const int top = band_top();
    const int h = band_height();
    const int dx = dx_since_last_draw;
    display_scroll_band((scr_coord_val)top, (scr_coord_val)dx, (scr_coord_val)h);
    display_fillbox_wh_clip_rgb((scr_coord_val)(width - dx - 6), (scr_coord_val)top, (scr_coord_val)(dx + 6),
                                (scr_coord_val)h, gui_theme_t::gui_color_ticker_background, true);
    display_push_clip_wh(0, (scr_coord_val)top, (scr_coord_val)(width - 1), (scr_coord_val)h, 0);
    draw_texts(width);
    display_pop_clip_wh(0);
    dx_since_last_draw = 0;
}

void ticker::redraw() {
    redraw_all = false;
    dx_since_last_draw = 0;
    const int width = display_get_width();
    if (!texts().empty()) {
        recalc_ypos();
        display_fillbox_wh_clip_rgb(0, (scr_coord_val)band_top(), (scr_coord_val)width,
                                    (scr_coord_val)band_height(), gui_theme_t::gui_color_ticker_background,
                                    true);
        draw_texts(width);
    } else {
        // TICKER_YPOS_BOTTOM is not recalculated here: the area to repaint is where the band was
        // last drawn.
        const int h = display_get_height();
        mark_rect_dirty_wc(0, (scr_coord_val)(h - TICKER_YPOS_BOTTOM - 128), (scr_coord_val)width,
                           (scr_coord_val)(h + large_font_total_height - TICKER_YPOS_BOTTOM + 131));
    }
}

void ticker::clear_messages() {
    texts().clear();
    redraw_all = true;
}

bool ticker::empty() {
    return texts().empty();
}

void ticker::set_redraw_all(bool redraw) {
    redraw_all = redraw;
}

bool ticker::get_redraw_all() {
    return redraw_all;
}

koord ticker::get_welt_pos() {
    return default_pos;
}

uint32 ticker::get_count() {
    return texts().get_count();
}

const ticker::node& ticker::get_node(uint32 i) {
    // Shared blank node, returned for an index past the end.
    static const node none{};
    uint32 k = 0;
    for (const node& n : texts()) {
        if (k++ == i) return n;
    }
    return none;
}

int ticker::get_next_pos() {
    return next_pos;
}
