/*
 * Fits a content component and two scrollbars into one rectangle and translates between pane and
 * content coordinates. In set_size the bars are chosen first, then the content is sized, and only
 * then does recalc_sliders derive the knob ranges, because it reads both results. Drawing
 * subtracts the knob offsets from the content's place, and events get them added back. Content
 * that changes its own size is noticed in draw and infowin_event by comparison with old_comp_size,
 * which refreshes the sliders.
 */
#include "gui/components/gui_scrollpane.h"

#include <algorithm>

#include "dataobj/loadsave.h"
#include "gui/gui_theme.h"
#include "jorevent.h"

gui_scrollpane_t::gui_scrollpane_t(gui_component_t* c, bool sx, bool sy)
    : comp(c), scroll_x(scrollbar_t::horizontal), scroll_y(scrollbar_t::vertical), b_show_scroll_x(sx),
      b_show_scroll_y(sy), b_has_size_corner(true) {
    set_visible(true);
    set_focusable(false);
    pos = scr_coord(0, 0);
    size = scr_size(0, 0);
}

void gui_scrollpane_t::set_scrollbar_mode(scrollbar_t::visible_mode_t mode) {
    scroll_x.set_visible_mode(mode);
    scroll_y.set_visible_mode(mode);
}

void gui_scrollpane_t::recalc_sliders(scr_size s) {
    const scr_size sb = gui_theme_t::gui_scrollbar_size;
    const bool x_shown = is_scroll_x_shown(), y_shown = is_scroll_y_shown();
    const scr_coord cp = comp ? comp->get_pos() : scr_coord(0, 0);
    const scr_size cs = comp ? comp->get_size() : scr_size(0, 0);

    scroll_x.set_pos(scr_coord(0, s.h - sb.h));
    scroll_y.set_pos(scr_coord(s.w - sb.w, 0));
    scroll_x.set_size(scr_size(s.w - sb.w, s.h - sb.h));
    // The view loses the other bar's thickness, and the scrolled length includes the content's own
    // position: content 500 wide at x 10, in a pane 200 wide with a vertical bar of 15, gives a
    // view of 185 over a length of 510.
    scroll_x.set_knob(y_shown ? s.w - sb.w : s.w, cp.x + cs.w);
    scroll_y.set_size(scr_size(s.w - sb.w, (x_shown || b_has_size_corner) ? s.h - sb.h : s.h));
    scroll_y.set_knob(x_shown ? s.h - sb.h : s.h, cp.y + cs.h);
    keep_bar_visibility();
    old_comp_size = cs;
}

void gui_scrollpane_t::set_size(scr_size s) {
    gui_component_t::set_size(s);
    if (!comp) return;
    const scr_size sb = gui_theme_t::gui_scrollbar_size;
    const scr_coord p = comp->get_pos();
    const scr_size c = comp->get_size();
    const bool x_shown = b_show_scroll_x && s.w < p.x + c.w;
    const bool y_shown = b_show_scroll_y && s.h < p.y + c.h;
    x_on = x_shown;
    y_on = y_shown;
    keep_bar_visibility();

    scr_size avail(s.w - p.x - (y_shown ? sb.w : 0), s.h - p.y - (x_shown ? sb.h : 0));
    const scr_size lo = comp->get_min_size(), hi = comp->get_max_size();
    // The minimum is applied before the maximum, so the maximum wins if they conflict. With 185
    // left and a minimum of 300 the content becomes 300 wide and is scrolled rather than squeezed.
    avail.w = std::min(std::max(avail.w, lo.w), hi.w);
    avail.h = std::min(std::max(avail.h, lo.h), hi.h);
    comp->set_size(avail);
    recalc_sliders(s);
    show_focused();
}

scr_size gui_scrollpane_t::request_size(scr_size request) {
    if (comp) {
        const scr_size m = comp->get_max_size();
        const scr_coord p = comp->get_pos();
        if (m.w < request.w - p.x && m.h < request.h - p.y) request = m;
    }
    set_size(request);
    return get_size();
}

void gui_scrollpane_t::set_scroll_position(int x, int y) {
    scroll_x.set_knob_offset(x);
    scroll_y.set_knob_offset(y);
    keep_bar_visibility();
}

// x_on and y_on change only in set_size, so moving a knob or setting its range never adds or
// removes a bar between layouts, which would alter the view without a new layout.
void gui_scrollpane_t::keep_bar_visibility() {
    scroll_x.set_visible(x_on);
    scroll_y.set_visible(y_on);
}

void gui_scrollpane_t::show_focused() {
    if (!comp) return;
    gui_component_t* focused = comp->get_focus();
    if (!focused) return;
    const scr_size f = focused->get_size();
    const scr_coord q = comp->get_focus_pos();
    if (q == scr_coord::invalid) return;
    const scr_size sb = gui_theme_t::gui_scrollbar_size;
    if (b_show_scroll_x) {
        const int o = get_scroll_x();
        const int v = size.w - sb.w;
        // Only a component wholly beyond an edge scrolls in; one that merely touches it stays.
        if (q.x + f.w < o) scroll_x.set_knob_offset(q.x);
        if (o + v < q.x) scroll_x.set_knob_offset(q.x + f.w - v);
    }
    if (b_show_scroll_y) {
        const int o = get_scroll_y();
        const int v = size.h - ((b_has_size_corner || b_show_scroll_x) ? sb.h : 0);
        if (q.y + f.h < o) scroll_y.set_knob_offset(q.y);
        // Lines the component's bottom up with the view's: with v 90, an offset of 0 and a focused
        // row 20 high at 120, the offset asked for is 50, which puts the row at 70 to 90 of the
        // view.
        if (o + v < q.y) scroll_y.set_knob_offset(q.y + f.h - v);
    }
    keep_bar_visibility();
}

scr_rect gui_scrollpane_t::get_client() {
    const scr_size sb = gui_theme_t::gui_scrollbar_size;
    return scr_rect(
        pos, scr_size(size.w - (is_scroll_y_shown() ? sb.w : 0), size.h - (is_scroll_x_shown() ? sb.h : 0)));
}

scr_coord gui_scrollpane_t::get_focus_pos() {
    if (!comp) return scr_coord::invalid;
    const scr_coord q = comp->get_focus_pos();
    if (q == scr_coord::invalid) return q;
    return pos + q - scr_coord(get_scroll_x(), get_scroll_y());
}

scr_size gui_scrollpane_t::get_min_size() const {
    scr_size m = comp ? comp->get_min_size() : scr_size(0, 0);
    const scr_size xm = scroll_x.get_min_size(), ym = scroll_y.get_min_size();
    if (m.w < scr_size::inf.w && b_show_scroll_y) m.w += ym.w;
    if (m.h < scr_size::inf.h && b_show_scroll_x) m.h += xm.h;
    // Scrolling lets the pane be smaller than its content, so the bars' joint minimum is the upper
    // limit: with bar widths of 40 and 15, content needing 300 gives 55, while content needing 20
    // beside a vertical bar gives 35.
    m.w = std::min(m.w, xm.w + ym.w);
    m.h = std::min(m.h, xm.h + ym.h);
    return m;
}

scr_size gui_scrollpane_t::get_max_size() const {
    scr_size m = comp ? comp->get_max_size() : scr_size(0, 0);
    if (m.w < scr_size::inf.w && b_show_scroll_y) m.w += scroll_y.get_max_size().w;
    if (m.h < scr_size::inf.h && b_show_scroll_x) m.h += scroll_x.get_max_size().h;
    return m;
}

namespace {

event_t moved(const event_t* ev, scr_coord by) {
    event_t t = *ev;
    t.mx -= by.x;
    t.my -= by.y;
    t.cx -= by.x;
    t.cy -= by.y;
    return t;
}

bool on(const scrollbar_t& bar, int x, int y) {
    const scr_coord p = bar.get_pos();
    const scr_size s = bar.get_size();
    return p.x <= x && x < p.x + s.w && p.y <= y && y < p.y + s.h;
}

} // namespace

bool gui_scrollpane_t::infowin_event(const event_t* ev) {
    if (ev->ev_class != EV_KEYBOARD) {
        for (scrollbar_t* bar : {&scroll_y, &scroll_x}) {
            const bool shown = bar == &scroll_y ? is_scroll_y_shown() : is_scroll_x_shown();
            // Either of the event's two positions over a shown bar is enough. The bar's answer is
            // then final: the content is not asked even if the bar leaves the event unused.
            if (shown && (on(*bar, ev->mx, ev->my) || on(*bar, ev->cx, ev->cy))) {
                const event_t t = moved(ev, bar->get_pos());
                const bool used = bar->infowin_event(&t);
                keep_bar_visibility();
                return used;
            }
        }
        if (ev->ev_class == EV_PRESS &&
            (ev->ev_code == BUTTON_WHEEL_UP || ev->ev_code == BUTTON_WHEEL_DOWN)) {
            const bool shift = (ev->ev_key_mod & MOD_SHIFT) != 0;
            scrollbar_t* bar = !shift && is_scroll_y_shown()
                                   ? &scroll_y
                                   : (shift && is_scroll_x_shown() ? &scroll_x : nullptr);
            if (bar) {
                const bool used = bar->infowin_event(ev);
                keep_bar_visibility();
                return used;
            }
        }
    }
    // Keyboard, text and EV_NONE events pass wherever the pointer is. Others outside the pane must
    // stop here, since the shift below could map them onto content that is scrolled out of view.
    if (ev->ev_class != EV_NONE && ev->ev_class != EV_KEYBOARD && ev->ev_class != EV_TEXT &&
        (ev->mx < 0 || ev->my < 0 || ev->mx >= size.w || ev->my >= size.h)) {
        return false;
    }
    if (!comp) return false;
    const scr_coord cp = comp->get_pos();
    const event_t t = moved(ev, scr_coord(cp.x - get_scroll_x(), cp.y - get_scroll_y()));
    gui_component_t* old_focus = comp->get_focus();
    const bool used = comp->infowin_event(&t);
    gui_component_t* new_focus = comp->get_focus();
    // Only a change of focus scrolls, so a user who has scrolled away from the focused component
    // is not pulled back by the next event.
    if (new_focus && new_focus != old_focus) show_focused();
    if (comp->get_size() != old_comp_size) recalc_sliders(size);
    return used;
}

void gui_scrollpane_t::draw(scr_coord offset) {
    if (!comp) return;
    if (comp->get_size() != old_comp_size) recalc_sliders(size);
    const clip_dimension saved = display_get_clip_wh();
    const scr_rect client = get_client();
    // Keeps the shifted content from painting over the bars and beyond the pane. The saved clip
    // must be back before the bars are drawn, as they lie outside this one.
    display_set_clip_wh(client.x + offset.x, client.y + offset.y, client.w, client.h, 0, true);
    comp->draw(offset + pos - scr_coord(get_scroll_x(), get_scroll_y()));
    display_set_clip_wh(saved.x, saved.y, saved.w, saved.h);
    if (is_scroll_x_shown()) scroll_x.draw(offset + pos);
    if (is_scroll_y_shown()) scroll_y.draw(offset + pos);
}

void gui_scrollpane_t::rdwr(loadsave_t* file) {
    sint32 x = get_scroll_x(), y = get_scroll_y();
    // Saving and loading share this order of x before y; swapping the calls would exchange the two
    // offsets in existing saves.
    file->rdwr_long(x);
    file->rdwr_long(y);
    if (file->is_loading()) set_scroll_position(x, y);
}
