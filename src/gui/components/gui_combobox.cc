/*
 * Couples a text field, two arrows and a list, with the list's selection as the one place where
 * the choice is kept. first_call is true while the box is closed, and finish marks a choice made
 * in the open list that close_box still has to report. editstr is the field's text and old_editstr
 * the item's text as last copied, so that edits and outside renames can be told apart. The arrows
 * use coordinates within the box, while the field and the list use the parent's, which decides how
 * events and drawing are shifted.
 */
#include "gui/components/gui_combobox.h"

#include <algorithm>
#include <cstring>

#include "dataobj/loadsave.h"
#include "display/jorgraph.h"
#include "display/text.h"
#include "gui/gui_frame.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "jordebug.h"
#include "jorevent.h"

namespace {

event_t moved(const event_t* ev, scr_coord by) {
    event_t t = *ev;
    t.mx -= by.x;
    t.my -= by.y;
    t.cx -= by.x;
    t.cy -= by.y;
    return t;
}

bool is_mouse(const event_t* ev) {
    return ev->ev_class >= EV_PRESS && ev->ev_class <= EV_REPEAT;
}

} // namespace

gui_combobox_t::gui_combobox_t(gui_scrolled_list_t::item_compare_func cmp)
    : gui_component_t(true), droplist(gui_scrolled_list_t::listskin, cmp), opened_above(false),
      first_call(true), finish(false), wrapping(true) {
    editstr[0] = 0;
    old_editstr[0] = 0;
    bt_prev.set_typ(button_t::arrowleft);
    bt_prev.set_pos(scr_coord(0, 2));
    bt_next.set_typ(button_t::arrowright);
    textinp.set_text(editstr, 0); // nothing selected: no typing
    textinp.add_listener(this);
    droplist.add_listener(this);
    droplist.set_visible(false);
    closed_size = size;
    max_size = scr_size(0, 10 * large_font_total_height);
}

gui_combobox_t::~gui_combobox_t() {
    droplist.clear_elements();
}

void gui_combobox_t::set_size(scr_size s) {
    gui_component_t::set_size(s);
    // This override records the closed size. Opening, closing and set_max_size call the base
    // version directly, so that they leave closed_size alone.
    closed_size = s;
    droplist.request_size(scr_size(s.w, droplist.get_size().h));
    const scr_coord_val arrows = bt_prev.get_size().w + bt_next.get_size().w;
    textinp.set_size(scr_size(s.w - arrows - gui_theme_t::gui_hspace, s.h - gui_theme_t::gui_vspace / 2));
    // Comes after the field got its size, because set_pos hangs the list from the field's height.
    set_pos(pos);
    bt_prev.set_pos(scr_coord(0, (s.h - bt_prev.get_size().h) / 2));
    const scr_coord_val gap = gui_theme_t::gui_hspace / 2;
    const scr_coord_val text_x = bt_prev.get_pos().x + bt_prev.get_size().w + gap;
    textinp.set_pos(pos + scr_coord(text_x, (s.h - textinp.get_size().h) / 2));
    // With arrows 14 wide, s.w = 200 and a gui_hspace of 4, the field is 168 wide and starts at
    // 16; this arrow starts at 186 and ends flush at 200.
    bt_next.set_pos(scr_coord(text_x + textinp.get_size().w + gap, (s.h - bt_next.get_size().h) / 2));
}

void gui_combobox_t::set_pos(scr_coord p) {
    // The field keeps its place within the box.
    textinp.set_pos(textinp.get_pos() - pos + p);
    // The base call comes after the field's move, which needs the old pos to work out its distance
    // from the box.
    gui_component_t::set_pos(p);
    const scr_size list = droplist.get_size();
    const scr_coord_val y =
        opened_above ? p.y + gui_theme_t::gui_vspace / 4 - list.h : p.y + textinp.get_size().h;
    droplist.set_pos(scr_coord(p.x + (size.w - list.w) / 2, y));
}

void gui_combobox_t::set_max_size(scr_size s) {
    max_size = s;
    droplist.request_size(scr_size(size.w, s.h - closed_size.h));
    if (is_dropped()) {
        gui_component_t::set_size(scr_size(droplist.get_size().w, droplist.get_size().h + closed_size.h));
    }
}

scr_size gui_combobox_t::get_min_size() const {
    const scr_coord_val h =
        std::max(textinp.get_min_size().h, std::max(bt_prev.get_min_size().h, bt_next.get_min_size().h));
    const scr_coord_val arrows =
        bt_prev.get_min_size().w + bt_next.get_min_size().w + gui_theme_t::gui_hspace;
    const scr_size list_min = droplist.get_min_size();
    // A list without a finite least width gives nothing to go by, so the field's own least width
    // plus the arrows is taken.
    const scr_coord_val w =
        list_min.w >= scr_size::inf.w ? textinp.get_min_size().w + arrows : std::max(list_min.w, arrows);
    return scr_size(w, h);
}

scr_size gui_combobox_t::get_max_size() const {
    return scr_size(droplist.get_max_size().w, get_min_size().h);
}

void gui_combobox_t::set_selection(int s) {
    // An edit still belongs to the item about to lose the selection, so it is written back before
    // the field is refilled.
    rename_selected_item();
    if (!is_dropped() || finish) {
        droplist.set_selection(s);
    } else {
        droplist.show_selection(s);
    }
    reset_selected_item_name();
}

void gui_combobox_t::rename_selected_item() {
    gui_scrolled_list_t::scrollitem_t* item = droplist.get_selected_item();
    if (item && item->is_valid() && item->is_editable() && strcmp(item->get_text(), old_editstr) == 0 &&
        strcmp(item->get_text(), editstr) != 0) {
        item->set_text(editstr);
    }
}

void gui_combobox_t::reset_selected_item_name() {
    gui_scrolled_list_t::scrollitem_t* item = droplist.get_selected_item();
    if (item && item->is_valid()) {
        if (strcmp(item->get_text(), old_editstr) != 0) {
            snprintf(editstr, sizeof(editstr), "%s", item->get_text());
            // A length of 0 blocks typing, so the full buffer size here opens the field again
            // after a time without a selection.
            textinp.set_text(editstr, sizeof(editstr));
        }
    } else {
        editstr[0] = 0;
        textinp.set_text(editstr, 0);
        droplist.set_selection(-1);
    }
    memcpy(old_editstr, editstr, sizeof(old_editstr));
}

void gui_combobox_t::close_box() {
    if (finish) {
        // Cleared before the listeners run, so that a close_box call from one of them does not
        // report the choice twice.
        finish = false;
        call_listeners((long)droplist.get_selection());
    }
    droplist.set_visible(false);
    first_call = true;
    gui_component_t::set_size(closed_size);
}

void gui_combobox_t::enable() {
    set_focusable(true);
    bt_prev.enable();
    bt_next.enable();
    textinp.set_color(gui_theme_t::gui_color_edit_text);
}

void gui_combobox_t::disable() {
    set_focusable(false);
    bt_prev.disable();
    bt_next.disable();
    textinp.set_color(gui_theme_t::gui_color_edit_text_disabled);
}

void gui_combobox_t::rdwr(loadsave_t* file) {
    sint32 s = droplist.get_selection();
    file->rdwr_long(s);
    set_selection(s);
}

int gui_combobox_t::stepped_selection(bool forward) const {
    // Without a selection sel is -1: in a filled list a step forward gives 0, and a step back
    // gives the last item when wrapping. With five items, forward from 4 gives 0 when wrapping and
    // 4 otherwise.
    const int sel = droplist.get_selection();
    const int last = droplist.get_count() - 1;
    if (forward) {
        if (sel < last) return sel + 1;
        return wrapping ? 0 : last;
    }
    if (sel > 0) return sel - 1;
    return wrapping ? last : 0;
}

void gui_combobox_t::open_box() {
    first_call = false;
    droplist.set_visible(true);
    // Items may have come since the last opening.
    droplist.reset_container_size();
    gui_frame_t* top = win_get_top();
    const scr_coord top_pos = top ? win_get_pos(top) : scr_coord(0, 0);
    const scr_coord_val top_h = top ? top->get_windowsize().h : display_get_height();
    const scr_coord_val title = top ? gui_theme_t::gui_titlebar_height : 0;
    // Top of the box inside the window, below its title bar. It rests on the offset of the last
    // draw, so the box must have been drawn where it now stands.
    const scr_coord_val y = last_draw_offset.y + pos.y - top_pos.y - title;
    const scr_coord_val above = y - gui_theme_t::gui_vspace;
    const scr_coord_val below = top_h - title - (y + textinp.get_size().h + gui_theme_t::gui_vspace);
    const scr_coord_val room = std::max(above, below);
    const scr_coord_val h = std::min(std::min(droplist.get_max_size().h, max_size.h - closed_size.h),
                                     std::max<scr_coord_val>(room, 0));
    droplist.request_size(scr_size(size.w, h));
    gui_component_t::set_size(
        scr_size(size.w, (gui_theme_t::gui_vspace + closed_size.h) / 2 + droplist.get_size().h));
    // Opens upwards only when the list does not fit below. With 196 pixels above and 66 below, a
    // list of 120 opens above (120 > 66), one of 60 below.
    opened_above = std::min(above, droplist.get_size().h) > below;
    // Needs opened_above and the list's new size to place the list.
    set_pos(pos);
    const int sel = droplist.get_selection();
    droplist.show_selection(droplist.get_element(sel) ? sel : 0);
}

bool gui_combobox_t::infowin_event(const event_t* ev) {
    if (!first_call && ev->ev_class == EV_PRESS &&
        (ev->ev_code == BUTTON_WHEEL_UP || ev->ev_code == BUTTON_WHEEL_DOWN)) {
        droplist.infowin_event(ev);
        return true;
    }
    if (first_call && is_mouse(ev)) {
        dbg->debug("event", "%d,%d", ev->cx, ev->cy);
        for (int i = 0; i < 2; i++) {
            button_t& b = i == 0 ? bt_prev : bt_next;
            if (!b.getroffen(ev->cx, ev->cy)) continue;
            if (i == 0) dbg->debug("event", "HOWDY!");
            b.pressed = (ev->button_state & BUTTON_LEFT) != 0;
            // An arrow acts when the left button is released over it; other mouse events on it are
            // used up without a step.
            if (ev->ev_class != EV_RELEASE || ev->ev_code != BUTTON_LEFT) return true;
            b.pressed = false;
            set_selection(stepped_selection(i == 1));
            call_listeners((long)droplist.get_selection());
            return true;
        }
    }
    if (ev->ev_class == EV_KEYBOARD && (ev->ev_code == KEYCODE_UP || ev->ev_code == KEYCODE_DOWN)) {
        set_selection(stepped_selection(ev->ev_code == KEYCODE_DOWN));
        call_listeners((long)droplist.get_selection());
        return true;
    }
    if (ev->ev_class == EV_KEYBOARD && !first_call &&
        (ev->ev_code == KEYCODE_TAB || ev->ev_code == KEYCODE_ENTER)) {
        close_box();
        // TAB closes the list but is reported as unused, so that a container can move its focus
        // on.
        return ev->ev_code == KEYCODE_ENTER;
    }
    if (ev->ev_class == EV_WINDOW && (ev->ev_code == WINCODE_CLOSE || ev->ev_code == WINCODE_FOCUS_LOST)) {
        dbg->debug("gui_combobox_t::infowin_event()", "close");
        textinp.infowin_event(ev);
        return true;
    }
    if (is_mouse(ev) && (ev->ev_code == BUTTON_LEFT || ev->ev_class == EV_DRAG)) {
        const bool left_release = ev->ev_class == EV_RELEASE && ev->ev_code == BUTTON_LEFT;
        if (first_call) {
            if (ev->cx < 0 || ev->cx > size.w || ev->cy < 0 || ev->cy > size.h) return false;
            if (!left_release) return false;
            open_box();
            return true;
        }
        // The event is relative to the box and the list to the parent, so the difference gives the
        // list's place in event coordinates.
        const scr_coord list_at = droplist.get_pos() - pos;
        const scr_size list_size = droplist.get_size();
        const bool press_in_list = ev->cx >= list_at.x && ev->cx < list_at.x + list_size.w &&
                                   ev->cy >= list_at.y && ev->cy < list_at.y + list_size.h;
        if (!press_in_list) {
            if (left_release) {
                close_box();
                return false;
            }
            return true;
        }
        const int old_selection = droplist.get_selection();
        const event_t t = moved(ev, list_at);
        droplist.infowin_event(&t);
        const bool changed = droplist.get_selection() != old_selection;
        // The choice is told once, when the box closes on this release.
        if (changed) finish = true;
        // finish is also set by action_triggered during the call above, so a click the list
        // reports closes the box even when the index stays the same.
        if ((changed || finish) && left_release) close_box();
        return true;
    }
    gui_scrolled_list_t::scrollitem_t* item = droplist.get_selected_item();
    if (item && !item->is_editable()) return false;
    const event_t t = moved(ev, textinp.get_pos() - pos);
    return textinp.infowin_event(&t);
}

bool gui_combobox_t::action_triggered(gui_action_creator_t* comp, value_t extra) {
    if (comp == &droplist) {
        dbg->debug("gui_combobox_t::infowin_event()", "scroll selected %i", (int)extra.i);
        // Set before set_selection, which would otherwise take the show_selection path of an open
        // list.
        finish = true;
        set_selection((int)extra.i);
    } else if (comp == &textinp) {
        rename_selected_item();
    }
    return false;
}

void gui_combobox_t::draw(scr_coord offset) {
    last_draw_offset = offset;
    gui_scrolled_list_t::scrollitem_t* item = droplist.get_selected_item();
    // Picks up a name changed since the last copy, be it elsewhere or by rename_selected_item,
    // which leaves old_editstr behind.
    if (item && item->is_valid() && item->is_editable() && strcmp(item->get_text(), old_editstr) != 0) {
        reset_selected_item_name();
    }
    item = droplist.get_selected_item();
    const bool focus = win_get_focus() == this && (!item || item->is_editable());
    textinp.display_with_focus(offset, focus);
    if (is_dropped()) {
        droplist.draw(offset);
    } else {
        bt_prev.draw(offset + pos);
        bt_next.draw(offset + pos);
    }
}
