#include "jorinteraction.h"

#include "dataobj/environment.h"
#include "display/viewport.h"
#include "gui/jorwin.h"
#include "jordebug.h"
#include "jorevent.h"
#include "jorsys_s2.h"
#include "jortool.h"
#include "jorworld.h"
#include "obj/zeiger.h"
#include "player/jorplay.h"

void interaction_t::check_events() {
    // Everything pending, so that a burst of mouse moves costs one pass of the main loop.
    while (!env_t::quit_jorvalund) {
        event_t ev;
        win_poll_event(&ev);
        if (ev.ev_class == EV_NONE) break;
        process_event(ev);
    }
}

void interaction_t::process_event(event_t& ev) {
    if (ev.ev_class == EV_SYSTEM && ev.ev_code == SYSCODE_QUIT) {
        env_t::quit_jorvalund = true;
        return;
    }
    if (check_pos_win(&ev)) return;
    if (karte_t* welt = karte_t::world) interactive_event(ev, welt);
}

void interaction_t::move_cursor(const event_t& ev, karte_t* welt) {
    zeiger_t* zeiger = welt->get_zeiger();
    viewport_t* view = welt->get_viewport();
    if (!zeiger || !view) return;
    const tool_t* tool = welt->get_tool(welt->get_active_player_nr());
    const bool grid = zeiger->get_yoff() != zeiger_t::TILE_MODE_YOFF;
    const koord3d pos =
        view->get_new_cursor_position(scr_coord((scr_coord_val)ev.mx, (scr_coord_val)ev.my), grid);
    if (pos == koord3d::invalid || pos == zeiger->get_pos()) return;
    if (tool && !tool->check_valid_pos(pos.get_2d())) return;
    if (pos.get_2d() != zeiger->get_pos().get_2d()) {
        welt->set_mouse_rest_time(dr_time());
        welt->set_sound_wait_time(13000);
    }
    zeiger->change_pos(pos);
}

void interaction_t::interactive_event(event_t& ev, karte_t* welt) {
    switch (ev.ev_class) {
    case EV_MOVE:
        move_cursor(ev, welt);
        break;
    case EV_DRAG:
        if (ev.button_state & BUTTON_RIGHT) {
            // The map follows the pointer.
            viewport_t* view = welt->get_viewport();
            view->change_world_position(view->get_world_position(),
                                        (sint16)(view->get_x_off() + ev.mx - ev.cx),
                                        (sint16)(view->get_y_off() + ev.my - ev.cy));
            change_drag_start(ev.mx - ev.cx, ev.my - ev.cy);
        } else {
            move_cursor(ev, welt);
        }
        break;
    case EV_PRESS:
        if (ev.ev_code == BUTTON_LEFT) {
            move_cursor(ev, welt);
            player_t* player = welt->get_active_player();
            tool_t* tool = welt->get_tool(welt->get_active_player_nr());
            const koord3d pos = welt->get_zeiger() ? welt->get_zeiger()->get_pos() : koord3d::invalid;
            if (tool && pos != koord3d::invalid) {
                bool suspended = false;
                const char* err = welt->call_work(tool, player, pos, suspended);
                if (!suspended && player) player->tell_tool_result(tool, pos, err);
            }
        }
        break;
    case EV_KEYBOARD:
        key_event(ev, welt);
        break;
    default:
        break;
    }
}

void interaction_t::key_event(const event_t& ev, karte_t* welt) {
    const uint32 code = ev.ev_code;
    if (code == 0) return;
    dbg->message("interaction_t::interactive_event()", "Keyboard event with code %d '%c'", (int)code,
                 code >= 32 && code < 127 ? (int)code : '?');
    if (code == 27 || code == 127) {
        destroy_win(win_get_top());
        return;
    }
    for (tool_t* tool : tool_t::char_to_tool) {
        if (tool->command_key == code) {
            welt->set_tool(tool, welt->get_active_player());
            return;
        }
    }
}
