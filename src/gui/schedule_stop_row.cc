/*
 * One row of a schedule's stop list: a position arrow and the numbered stop name. The label is
 * rebuilt on each drawing, so changes to the name or to the active state appear without a notice.
 * Clicks either move the map to the stop or report the row's number to the listeners.
 */
#include "gui/schedule_stop_row.h"

#include "display/shapes.h"
#include "display/viewport.h"
#include "gui/gui_theme.h"
#include "jorevent.h"
#include "jorworld.h"
#include "utils/cbuffer.h"

gui_schedule_entry_t::gui_schedule_entry_t(player_t* player, schedule_entry_t entry, uint number)
    : entry(entry), number(number), player(player) {
    set_table_layout(2, 1);
    arrow.set_image(gui_theme_t::pos_button_img[0], true);
    add_component(&arrow);
    stop.set_color(gui_theme_t::gui_color_text);
    add_component(&stop);
    update_label();
}

void gui_schedule_entry_t::set_active(bool yesno) {
    is_current = yesno;
    arrow.set_image(gui_theme_t::pos_button_img[yesno ? 1 : 0], true);
}

void gui_schedule_entry_t::update_label() {
    cbuffer_t& buf = stop.buf();
    // People see numbers from 1, while number itself, also sent to listeners, counts from 0.
    buf.printf("%i) ", int(number) + 1);
    schedule_t::gimme_stop_name(buf, karte_t::world, player, entry, -1);
    stop.set_color(is_current ? gui_theme_t::gui_color_text_highlight : gui_theme_t::gui_color_text);
    stop.update();
}

void gui_schedule_entry_t::draw(scr_coord offset) {
    update_label();
    if (is_current) {
        display_fillbox_wh_clip_rgb(pos.x + offset.x, pos.y + offset.y, size.w, size.h,
                                    gui_theme_t::gui_color_list_background_selected_f, false);
    }
    gui_aligned_container_t::draw(offset);
}

bool gui_schedule_entry_t::infowin_event(const event_t* ev) {
    if (ev->ev_class != EV_RELEASE) return false;
    if (ev->ev_code & (BUTTON_WHEEL_UP | BUTTON_WHEEL_DOWN)) return false;
    // A right click anywhere, or any other button left of the name, where the arrow is, moves the
    // map. The rest selects the row.
    if (ev->ev_code == BUTTON_RIGHT || ev->mx < stop.get_pos().x) {
        if (karte_t* welt = karte_t::world) {
            if (viewport_t* view = welt->get_viewport()) view->change_world_position(entry.pos);
        }
    } else {
        call_listeners(value_t((long)number));
    }
    return true;
}
