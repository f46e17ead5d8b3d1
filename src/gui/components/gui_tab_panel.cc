/*
 * Lays out a row of tab headers above a shared page area, draws both and sends events either to
 * the headers or to the shown page. set_size() measures the headers into required_size, and the
 * arrow test, the click test, the drawing and the page placement all read it, so it has to run
 * after a change of tabs. Two indexes steer the rest: active_tab picks the page, offset_tab the
 * first header drawn. Arrow buttons report back through action_triggered(), which moves offset_tab
 * alone.
 */
#include "gui/components/gui_tab_panel.h"

#include <algorithm>

#include "dataobj/loadsave.h"
#include "descriptor/image.h"
#include "descriptor/skin_desc.h"
#include "display/blend.h"
#include "display/blit.h"
#include "display/shapes.h"
#include "display/text.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "jorevent.h"
#include "jorsys.h"

scr_coord_val gui_tab_panel_t::header_vsize = 18;

namespace {

// Shifts a copy of the event, both the mouse position and the press position, into the coordinates
// of a child at by. For a page at (0, 18), my = 30 becomes 12. The caller's event stays as it was.
event_t moved(const event_t* ev, scr_coord by) {
    event_t t = *ev;
    t.mx -= by.x;
    t.my -= by.y;
    t.cx -= by.x;
    t.cy -= by.y;
    return t;
}

// Header width of a tab: its title's width plus 8, 28 for an image tab.
scr_coord_val header_width(const gui_tab_panel_t::tab& t) {
    if (!t.title) return 28;
    return (scr_coord_val)display_calc_proportional_string_len_width(t.title, strlen(t.title)) + 8;
}

// What the headers' lines and texts take: the title's width, 20 for an image tab.
scr_coord_val header_content_width(const gui_tab_panel_t::tab& t) {
    return t.title ? header_width(t) - 8 : 20;
}

} // namespace

// With no tabs the row is 8 wide. The arrows get no usable size here; set_size() places them once
// they are shown. The panel listens to its own two buttons.
gui_tab_panel_t::gui_tab_panel_t() : required_size(8, header_vsize) {
    left.init(button_t::arrowleft, nullptr, scr_coord(0, 0), scr_size::invalid);
    left.add_listener(this);
    right.init(button_t::arrowright, nullptr, scr_coord(0, 0), scr_size::invalid);
    right.add_listener(this);
}

void gui_tab_panel_t::add_tab(gui_component_t* c, const char* name, const skin_desc_t* desc,
                              const char* tooltip) {
    // A desc wins over name: the title is then stored as null, and a null title is what marks an
    // image tab in the measuring and drawing code.
    if (desc) {
        tabs.append(tab(c, nullptr, desc->get_image(0), tooltip));
    } else {
        tabs.append(tab(c, name, nullptr, tooltip));
    }
    // Setting the unchanged size again reruns the layout, which gives the new header its offset
    // and width and the page its place.
    set_size(get_size());
}

void gui_tab_panel_t::clear() {
    tabs.clear();
    active_tab = 0;
}

void gui_tab_panel_t::take_tabs(gui_tab_panel_t* other) {
    // Until the next set_size() the moved tabs keep the offsets and widths they had, and
    // required_size does not count them.
    tabs.append_list(other->tabs);
}

gui_component_t* gui_tab_panel_t::get_tab(uint8 i) const {
    return i < tabs.get_count() ? tabs.at(i).component : nullptr;
}

int gui_tab_panel_t::get_active_tab_index() const {
    // Clamps on reading, so an index beyond the last tab yields the last one; without tabs the
    // result is -1.
    return std::min(active_tab, get_count() - 1);
}

void gui_tab_panel_t::set_active_tab_index(int i) {
    active_tab = std::min(i, get_count() - 1);
}

void gui_tab_panel_t::activate(int i) {
    active_tab = i;
}

void gui_tab_panel_t::rdwr(loadsave_t* file) {
    sint32 i = get_active_tab_index();
    file->rdwr_long(i);
    // Loading goes through the clamp: a saved index of 5 in a panel with 3 tabs shows tab 2.
    if (file->is_loading()) set_active_tab_index(i);
}

void gui_tab_panel_t::set_size(scr_size s) {
    // The size is stored first because arrows_shown() below compares the header row with size.w.
    gui_component_t::set_size(s);
    // Adds up the header widths from 8. Titles 40 and 60 wide give headers of 48 and 68, offsets 4
    // and 52, and a row width of 124.
    required_size.w = 8;
    const scr_coord_val text_header = (scr_coord_val)(gui_theme_t::gui_vspace + large_font_total_height);
    for (tab& t : tabs) {
        t.x_offset = (sint16)(required_size.w - 4);
        t.width = (sint16)header_width(t);
        // The header height starts at header_vsize and can only grow here; one text tab is enough
        // to raise it.
        if (t.title) required_size.h = std::max(required_size.h, text_header);
        required_size.w += t.width;
        if (t.component) {
            // Page positions are relative to the panel, so a page starts right below the headers
            // and takes the height they leave.
            t.component->set_pos(scr_coord(0, required_size.h));
            t.component->set_size(scr_size(s.w, s.h - required_size.h));
        }
    }
    if (arrows_shown()) {
        left.set_pos(scr_coord(0, 0));
        left.set_size(scr_size(gui_theme_t::gui_arrow_left_size.w, required_size.h));
        right.set_pos(scr_coord(s.w - gui_theme_t::gui_arrow_right_size.w, 0));
        right.set_size(scr_size(gui_theme_t::gui_arrow_right_size.w, required_size.h));
    }
}

scr_size gui_tab_panel_t::get_min_size() const {
    scr_size m(0, 0);
    bool titled = false;
    for (const tab& t : tabs) {
        if (t.component) {
            const scr_size c = t.component->get_min_size();
            m.w = std::max(m.w, c.w);
            m.h = std::max(m.h, c.h);
        }
        titled |= t.title != nullptr;
    }
    scr_coord_val header = required_size.h;
    // Titles are counted again because tabs from take_tabs() may not have been through a layout
    // yet. The width of the header row is left out of the minimum, since the arrows can scroll it.
    if (titled) header = std::max(header, (scr_coord_val)(gui_theme_t::gui_vspace + large_font_total_height));
    return scr_size(m.w, m.h + header);
}

bool gui_tab_panel_t::action_triggered(gui_action_creator_t* comp, value_t) {
    if (comp == &right) {
        // Stops at the last tab, so at least one header stays in the row: with 3 tabs the offset
        // ends at 2.
        offset_tab = std::min(offset_tab + 1, get_count() - 1);
    } else if (comp == &left) {
        offset_tab = std::max(offset_tab - 1, 0);
    }
    return true;
}

bool gui_tab_panel_t::infowin_event(const event_t* ev) {
    const bool keyboard = ev->ev_class == EV_KEYBOARD;
    // The arrows are asked before the headers and the page, since they lie over the ends of the
    // header row.
    if (arrows_shown() && !keyboard && ev->ev_code == BUTTON_LEFT && ev->ev_class >= EV_PRESS &&
        ev->ev_class <= EV_REPEAT) {
        for (button_t* b : {&left, &right}) {
            if (b->getroffen(ev->cx, ev->cy)) {
                const event_t t = moved(ev, b->get_pos());
                return b->infowin_event(&t);
            }
        }
    }
    if (ev->ev_class == EV_RELEASE && ev->ev_code == BUTTON_LEFT && ev->my > 0 &&
        ev->my < required_size.h - 1) {
        // Walks the headers from the first unscrolled one, adding the widths set_size() stored.
        // Both edges are excluded: from 4, widths 48 and 68 take 5 to 51 and 53 to 119.
        int x = required_size.w > size.w ? 14 : 4;
        for (int i = offset_tab; i < get_count(); i++) {
            const tab& t = tabs.at((uint32)i);
            if (x < ev->mx && ev->mx < x + t.width) {
                // The index changes before the listeners run, so they already read the new tab.
                activate(i);
                call_listeners((long)i);
                return true;
            }
            x += t.width;
        }
        return false;
    }
    if (keyboard && (ev->ev_key_mod & MOD_CTRL) &&
        (ev->ev_code == KEYCODE_PGUP || ev->ev_code == KEYCODE_PGDN)) {
        const int n = get_count();
        if (ev->ev_code == KEYCODE_PGUP) {
            // Wraps around at both ends: from tab 0 back to the last one, and below from the last
            // to 0. std::max keeps the index at 0 when there are no tabs.
            activate(active_tab > 0 ? active_tab - 1 : std::max(n - 1, 0));
        } else {
            activate(active_tab + 1 < n ? active_tab + 1 : 0);
        }
        return true;
    }
    gui_component_t* page = get_aktives_tab();
    // Without tabs there is no page to take the event.
    if (!page) return false;
    const bool window_event = ev->ev_class >= EV_WINDOW && ev->ev_class <= EV_WINDOW_MIN_SIZE;
    // Keyboard and window events reach the page wherever the mouse is. Others need the mouse or
    // the press position inside it, so a drag that began on the page still arrives after leaving
    // it.
    if (!keyboard && !window_event && !page->getroffen(ev->mx, ev->my) && !page->getroffen(ev->cx, ev->cy)) {
        return false;
    }
    const event_t t = moved(ev, page->get_pos());
    return page->infowin_event(&t);
}

void gui_tab_panel_t::draw(scr_coord offset) {
    scr_coord_val x0 = offset.x + pos.x;
    const scr_coord_val y0 = offset.y + pos.y;
    const scr_coord_val H = required_size.h;
    const PIXVAL highlight = gui_theme_t::gui_highlight_color;
    const PIXVAL shadow = gui_theme_t::gui_shadow_color;
    const bool arrows = arrows_shown();
    if (arrows) {
        left.draw(scr_coord(x0, y0));
        right.draw(scr_coord(x0, y0));
        display_fillbox_wh_clip_rgb(x0, y0 + H - 1, left.get_size().w, 1, highlight, true);
        // The headers start to the right of the left arrow, so everything drawn from x0 on shifts
        // by its width.
        x0 += left.get_size().w;
    }
    display_fillbox_wh_clip_rgb(x0, y0 + H - 1, 4, 1, highlight, true);
    scr_coord_val text_x = x0 + 8;
    const scr_coord_val text_y = y0 + (H - large_font_total_height) / 2;
    const scr_coord_val clip_w = required_size.w > size.w ? size.w - gui_theme_t::gui_arrow_left_size.w -
                                                                gui_theme_t::gui_arrow_right_size.w - 2
                                                          : size.w;

    int i = 0;
    for (tab& t : tabs) {
        // Comes before the scroll test, so the page is drawn even when its own header is scrolled
        // out of the row.
        if (i == active_tab && t.component) t.component->draw(offset + pos);
        if (i < offset_tab) {
            i++;
            continue;
        }
        // The clip is set and restored for each header, because the page may be drawn in a later
        // round and must not be cut to the header row.
        const clip_dimension saved = display_get_clip_wh();
        display_set_clip_wh(x0, y0, clip_w, H, 0, true);
        const scr_coord_val w = header_content_width(t);
        const scr_coord_val x = text_x;
        // The active header reaches the top and has no bottom line, so it opens into the page; the
        // others start 2 lower and are closed by a line.
        if (i == active_tab) {
            display_fillbox_wh_clip_rgb(x - 3, y0, t.title ? w + 6 : 26, 1, highlight, true);
            display_vline_wh_clip_rgb(x - 4, y0 + 1, H - 2, highlight, true);
            display_vline_wh_clip_rgb(x + w + 3, y0 + 1, H - 2, shadow, true);
            if (t.title) {
                display_text_proportional_len_clip_rgb(x, text_y, t.title, ALIGN_LEFT | DT_CLIP,
                                                       gui_theme_t::gui_color_text_highlight, true, -1);
            } else if (t.img) {
                // Centres the image on a point 10 right of x and 10 below y0, with the image's own
                // offsets taken out; 10 is half of the 20 an image header's content takes.
                display_color_img(t.img->get_id(), x - t.img->x + 10 - t.img->w / 2,
                                  y0 - t.img->y + 10 - t.img->h / 2, 0, false, true);
            }
        } else {
            display_fillbox_wh_clip_rgb(x - 3, y0 + 2, t.title ? w + 6 : 26, 1, highlight, true);
            display_fillbox_wh_clip_rgb(x - 4, y0 + H - 1, w + 8, 1, highlight, true);
            display_vline_wh_clip_rgb(x - 4, y0 + 3, H - 4, highlight, true);
            display_vline_wh_clip_rgb(x + w + 3, y0 + 3, H - 4, shadow, true);
            if (t.title) {
                display_text_proportional_len_clip_rgb(x, text_y, t.title, ALIGN_LEFT | DT_CLIP,
                                                       gui_theme_t::gui_color_text, true, -1);
            } else if (t.img) {
                display_rezoomed_img_blend(t.img->get_id(), x - t.img->x + 10 - t.img->w / 2,
                                           y0 - t.img->y + 10 - t.img->h / 2, 0, 0x400000, false, true);
            }
        }
        display_set_clip_wh(saved.x, saved.y, saved.w, saved.h);
        // The step equals header_width(), which keeps the drawn headers in line with the widths
        // used for clicks.
        text_x += w + 8;
        i++;
    }
    display_fillbox_wh_clip_rgb(text_x - 4, y0 + H - 1, x0 + size.w - (text_x - 4), 1, highlight, true);

    // Tooltip of the header under the mouse.
    const int my = get_mouse_y() - y0 - 6;
    const int mx = get_mouse_x() - (offset.x + pos.x) - 11;
    if (my >= 0 && my < H - 1) {
        int x = 4;
        i = 0;
        for (const tab& t : tabs) {
            if (i++ < offset_tab) continue;
            const scr_coord_val w = header_content_width(t);
            if (x < mx && mx <= x + w + 7) {
                // When the row is too wide, headers near or under the right arrow show no tooltip.
                if (t.tooltip && !(required_size.w > size.w && mx >= right.get_pos().x - 12)) {
                    win_set_tooltip(get_mouse_x() + 16, y0 + H + 12, t.tooltip, &t, this);
                }
                break;
            }
            x += w + 8;
        }
    }
}

bool gui_tab_panel_t::is_focusable() {
    gui_component_t* page = get_aktives_tab();
    // Focus belongs to the shown page; a panel without one cannot take it.
    return page && page->is_focusable();
}

gui_component_t* gui_tab_panel_t::get_focus() {
    gui_component_t* page = get_aktives_tab();
    return page ? page->get_focus() : nullptr;
}

scr_coord gui_tab_panel_t::get_focus_pos() {
    gui_component_t* page = get_aktives_tab();
    // The page answers relative to the panel, so the panel's own position is added.
    return page ? pos + page->get_focus_pos() : pos;
}
