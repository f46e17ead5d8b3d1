/*
 * Takes input events off the queue and turns them into window actions, view scrolling, zooming,
 * cursor moves, tool calls or key commands. An event passes through fixed stages: the quit, the
 * windows, dragging of the view, the cursor with its tool preview, and last keys, clicks and the
 * wheel. A stage hides an event from the later ones by returning early or by setting its code to
 * 0. State that must outlive one event, such as a running drag or the buttons the windows hold,
 * sits partly in the object and partly in file variables, so two dispatchers would disturb each
 * other.
 */
#include "jorinteraction.h"

#include <cassert>
#include <cstdio>

#include "dataobj/environment.h"
#include "dataobj/scenario.h"
#include "dataobj/loadsave.h"
#include "descriptor/sound_desc.h"
#include "display/jorgraph.h"
#include "display/text.h"
#include "display/viewport.h"
#include "gui/gui_frame.h"
#include "gui/help_frame.h"
#include "gui/jorwin.h"
#include "jordebug.h"
#include "jorevent.h"
#include "jorsound.h"
#include "jorsys.h"
#include "jorsys_s2.h"
#include "jorticker.h"
#include "jortool.h"
#include "jorworld.h"
#include "obj/zeiger.h"
#include "player/jorplay.h"
#include "utils/jorrandom.h"

namespace {

// The platform's class of events that nobody is to act on.
constexpr uint32 EV_IGNORE = 255;
// The help dialog's number among the dialog tools.
constexpr int DIALOG_HELP = 0;
// The version the quit's files are written in.
constexpr const char* QUIT_SAVE_VERSION = "0.120.8.22";

// The last button state move_cursor acted on; a new state at the same tile moves again.
sint32 last_button_state = 0;
// Set while the left button scrolls the view.
bool left_drag = false;

// Dragging with this tool scrolls the map instead of working on it. A null tool gives false, so
// callers need not test for one first.
bool is_query_tool(const tool_t* tool) {
    return tool && tool->get_id() == ((int)tool_t::GENERAL_TOOL | (int)tool_t::TOOL_QUERY);
}

} // namespace

// The viewport is fetched once and kept, so the world must be set before this object is built and
// the viewport must outlive it.
interaction_t::interaction_t() : viewport(karte_t::world ? karte_t::world->get_viewport() : nullptr) {
    assert(viewport && "viewport");
}

// Cuts the last character without looking at it, so the path must end in its separator:
// "/games/pak128/" becomes "/games/pak128", then "pak128", and the result is
// "autosave-pak128.sve". An empty path gives "autosave-.sve".
std::string interaction_t::quit_autosave_name(const std::string& pak_folder) {
    std::string name = pak_folder;
    if (!name.empty()) name.pop_back(); // the trailing slash
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    return "autosave-" + name + ".sve";
}

void interaction_t::check_events() {
    // Input must not draw from the game's generator, which all machines share.
    if (env_t::networkmode) set_random_mode(INTERACTIVE_RANDOM);
    // Both ways out are breaks and not returns, so that the random mode set above is cleared
    // again. After a quit, events still queued are left unread by this call.
    for (;;) {
        event_t ev;
        win_poll_event(&ev);
        if (ev.ev_class == EV_NONE) break;
        if (process_event(ev)) break;
    }
    if (env_t::networkmode) clear_random_mode(INTERACTIVE_RANDOM);
}

bool interaction_t::process_event(event_t& ev) {
    // The quit comes before the windows are asked, so that no dialog can swallow it. The saves run
    // before the windows are closed, because they are made with restore_UI switched on.
    if (ev.ev_class == EV_SYSTEM && ev.ev_code == SYSCODE_QUIT) {
        env_t::quit_jorvalund = true;
        save_on_quit();
        destroy_all_win(true);
        return true;
    }
    if (ev.ev_class == EV_IGNORE) return false;
    // The windows get their turn before the world is looked at, so they receive input even while
    // no world exists.
    if (windows_took(ev)) return false;

    karte_t* welt = karte_t::world;
    if (!welt) return false;

    // The right button scrolls whichever tool is selected. The pointer hides on the press and
    // comes back on the release, and a drag first gives up following a convoy so that the mouse
    // alone moves the view.
    if (ev.ev_class == EV_PRESS && ev.ev_code == BUTTON_RIGHT) {
        display_show_pointer(false);
    } else if (ev.ev_class == EV_DRAG && ev.ev_code == BUTTON_RIGHT) {
        viewport->set_follow_convoi(convoihandle_t());
        move_view(ev);
    } else if (ev.ev_class == EV_RELEASE && ev.ev_code == BUTTON_RIGHT) {
        display_show_pointer(true);
    }

    // Only the query tool can start a left scroll, but left_drag then keeps it going until the
    // release, even if the selected tool changes on the way. Code 0 keeps the drag from
    // move_cursor below, so no tool preview follows.
    if (ev.ev_class == EV_DRAG && ev.ev_code == BUTTON_LEFT &&
        (left_drag || is_query_tool(welt->get_tool(welt->get_active_player_nr())))) {
        if (!left_drag) {
            display_show_pointer(false);
            left_drag = true;
        }
        viewport->set_follow_convoi(convoihandle_t());
        move_view(ev);
        ev.ev_code = 0;
    }
    if (ev.ev_class == EV_RELEASE && ev.ev_code == BUTTON_LEFT && left_drag) {
        // The end of a view drag applies no tool.
        display_show_pointer(true);
        left_drag = false;
        // The class is still EV_RELEASE, so move_cursor runs below, but interactive_event no
        // longer sees a left button and does not call apply_tool.
        ev.ev_code = 0;
    }

    // This has to run before interactive_event, because apply_tool takes its tile from the cursor
    // and not from the event.
    if ((ev.ev_class == EV_DRAG && ev.ev_code == BUTTON_LEFT) ||
        (ev.ev_class == EV_MOVE && ev.button_state == 0) || ev.ev_class == EV_RELEASE) {
        move_cursor(ev);
    }
    interactive_event(ev);
    return false;
}

// Keeps track, for each mouse button, of who owns the running gesture. A press on a window sets
// the button's bit in window_buttons, and while it is set that button's drags, repeats and release
// stay with the windows. A press on a dialog that is released over the map therefore applies no
// tool.
bool interaction_t::windows_took(event_t& ev) {
    const uint32 held = BUTTON_LEFT | BUTTON_RIGHT | BUTTON_MIDDLE;
    if (ev.ev_class == EV_PRESS && (ev.ev_code & held)) {
        // Asked before the windows see the press: a window may close on it.
        const bool over = win_is_under(scr_coord((scr_coord_val)ev.cx, (scr_coord_val)ev.cy));
        // check_pos_win delivers the press to the windows, so it must stand first: with over in
        // front, a true value would skip the call.
        if (check_pos_win(&ev) || over) {
            window_buttons |= ev.ev_code & held;
            return true;
        }
        // The map takes this press, so a bit left over from an earlier gesture of the same button
        // must not claim its drags and release.
        window_buttons &= ~ev.ev_code;
        return false;
    }
    if ((ev.ev_class == EV_DRAG || ev.ev_class == EV_RELEASE || ev.ev_class == EV_REPEAT) &&
        (ev.ev_code & window_buttons)) {
        // The rest of a gesture the windows began stays theirs, also once its window is gone.
        const bool taken = check_pos_win(&ev);
        // The release ends the gesture; the next press decides anew who owns the button.
        if (ev.ev_class == EV_RELEASE) window_buttons &= ~ev.ev_code;
        // A right drag the windows leave scrolls the view as before: it belongs to no tool.
        if (ev.ev_class == EV_DRAG && ev.ev_code == BUTTON_RIGHT && !taken) return false;
        return true;
    }
    // A release outside the game window never came.
    if (ev.ev_class == EV_MOVE || ev.ev_class == EV_DRAG) window_buttons &= (uint32)ev.button_state;
    // Events outside a window gesture, such as keys, wheel turns and plain moves, are offered one
    // by one, and the answer holds for that event alone.
    return check_pos_win(&ev);
}

// Writes the server's two files or a local game's autosave, never both; in the remaining cases
// nothing is written. restore_UI is forced on just for the save and then put back, so the setting
// itself does not change.
void interaction_t::save_on_quit() {
    karte_t* welt = karte_t::world;
    if (!welt) return;
    const bool restore_UI = env_t::restore_UI;
    char name[64];
    if (env_t::server && env_t::server_save_game_on_quit) {
        // Once: a second quit must not write the files again.
        env_t::server_save_game_on_quit = false;
        dr_chdir(env_t::user_dir);
        // The number in the name keeps servers apart in a shared folder: with env_t::server at 5
        // the files are server5-pwdhash.sve and server5-restore.sve.
        snprintf(name, sizeof(name), "server%d-pwdhash.sve", env_t::server);
        loadsave_t file;
        if (file.wr_open(name, loadsave_t::zipped, "hashes", QUIT_SAVE_VERSION)) {
            welt->rdwr_player_password_hashes(&file);
            if (const char* err = file.close()) {
                dbg->error("interaction_t::process_event()", "cannot write %s: %s", name, err);
            }
        } else {
            dbg->error("interaction_t::process_event()", "cannot open %s", name);
        }
        // The restore game carries no passwords: the file above keeps them.
        for (uint8 i = 0; i < MAX_PLAYER_COUNT; i++) {
            // The hashes are emptied in the running world, so this must come after the hash file
            // was written and before the restore game is saved.
            player_t* player = welt->get_player(i);
            if (player && !player->get_password_hash().empty()) player->access_password_hash() = pwd_hash_t();
        }
        snprintf(name, sizeof(name), "server%d-restore.sve", env_t::server);
        env_t::restore_UI = true;
        welt->save(name, loadsave_t::save_mode, QUIT_SAVE_VERSION, true);
        env_t::restore_UI = restore_UI;
        // The search for the program's files starts there.
        dr_chdir(env_t::program_dir);
    } else if (!env_t::networkmode && !env_t::server && env_t::reload_and_save_on_quit) {
        // The next start loads this file from the user folder.
        dr_chdir(env_t::user_dir);
        env_t::restore_UI = true;
        welt->save(quit_autosave_name(env_t::objfilename).c_str(), loadsave_t::autosave_mode,
                   QUIT_SAVE_VERSION, true);
        env_t::restore_UI = restore_UI;
    }
}

// The pointer is put back to cx, cy after a step, so the next event carries only the new movement.
// Going from x 100 to 110 with scroll_multi at 2 lowers the x offset by 20; without the reset
// those 10 pixels would be counted again with the next event.
void interaction_t::move_view(const event_t& ev) {
    const sint32 dx = ev.mx - ev.cx, dy = ev.my - ev.cy;
    viewport->change_world_position(viewport->get_world_position(),
                                    (sint16)(viewport->get_x_off() - env_t::scroll_multi * dx),
                                    (sint16)(viewport->get_y_off() - env_t::scroll_multi * dy));
    if (dx != 0 || dy != 0) move_pointer(ev.cx, ev.cy);
}

// check_pos returns null for a tile the tool accepts, hence the negations. The tool checks the
// current tile first, then a drag may start at the previous tile, and only a running drag passes
// the move on to the tool. Without a scenario no tile is forbidden.
bool interaction_t::preview_or_drag(const event_t& ev, tool_t* tool, player_t* player, koord3d prev,
                                    koord3d pos) {
    const scenario_t* scenario = karte_t::world->get_scenario();
    auto allowed = [&](koord3d at) {
        return !scenario ||
               !scenario->is_work_allowed_here(player, tool->get_id(), (sint16)tool->get_waytype(), at);
    };
    // The flags carry the state of Ctrl and Shift into the tool's calls, so they are set before
    // the first check and cleared at the single exit. WFL_LOCAL is added for this preview;
    // apply_tool works without it.
    tool->flags = (uint8)(event_get_last_control_shift() | tool_t::WFL_LOCAL);
    bool go_on = !tool->check_pos(player, pos);
    if (go_on && ev.button_state == 0) {
        is_dragging = false;
    } else if (go_on) {
        // A drag starts where the button went down: that tile must take the tool too.
        if (ev.ev_class == EV_DRAG && !is_dragging && prev != koord3d::invalid &&
            !tool->check_pos(player, prev)) {
            // A start tile the scenario forbids ends the whole step. One that only the tool
            // refuses leaves the drag unstarted, and the result is still true.
            is_dragging = allowed(prev);
            go_on = is_dragging;
        }
        // A tile forbidden in the middle of a drag is passed over without ending the drag, so the
        // tool goes on at the next allowed one.
        if (go_on && is_dragging && allowed(pos)) tool->move(player, 1, pos);
    }
    tool->flags = 0;
    return go_on;
}

void interaction_t::move_cursor(const event_t& ev) {
    karte_t* welt = karte_t::world;
    zeiger_t* zeiger = welt->get_zeiger();
    if (!zeiger) return;
    player_t* player = welt->get_active_player();
    tool_t* tool = welt->get_tool(welt->get_active_player_nr());
    const bool grid = tool && tool->is_grid_tool();
    const koord3d pos =
        viewport->get_new_cursor_position(scr_coord((scr_coord_val)ev.mx, (scr_coord_val)ev.my), grid);
    if (pos == koord3d::invalid) {
        // The invalid position is stored as well, so that a release out here makes apply_tool
        // return without work.
        zeiger->change_pos(pos);
        return;
    }
    // Read before the cursor moves, because a drag starts at the tile the cursor is leaving.
    const koord3d prev = zeiger->get_pos();
    if (pos == prev && ev.button_state == last_button_state) return;
    last_button_state = ev.button_state;
    zeiger->change_pos(pos);

    // A tool whose moves have no effect only cancels a drag. In a network game a tool whose move
    // is not fit for the network is left alone; otherwise the preview runs and may end the work
    // here.
    if (tool && !tool->move_has_effects()) {
        is_dragging = false;
    } else if (tool && !(env_t::networkmode && !tool->is_move_network_save(player))) {
        if (!preview_or_drag(ev, tool, player, prev, pos)) return;
    }

    if (!(ev.button_state & (BUTTON_LEFT | BUTTON_RIGHT | BUTTON_MIDDLE))) {
        // Ambient sound under the cursor only once the mouse rested.
        welt->set_mouse_rest_time(dr_time());
        welt->set_sound_wait_time(13000);
    }
}

// Uses the tool at the cursor's tile. Null from check_pos or call_work means success, anything
// else is the message for the player, so a refused check skips the work but is still reported.
void interaction_t::apply_tool() {
    karte_t* welt = karte_t::world;
    zeiger_t* zeiger = welt->get_zeiger();
    player_t* player = welt->get_active_player();
    tool_t* tool = welt->get_tool(welt->get_active_player_nr());
    if (!zeiger || !player || !tool) return;
    const koord3d pos = zeiger->get_pos();
    if (pos == koord3d::invalid || !welt->is_within_grid_limits(pos.get_2d())) return;
    dbg->message("interaction_t::interactive_event()", "calling a tool");
    bool suspended = false;
    const char* result = tool->check_pos(player, pos);
    if (!result) {
        tool->flags = (uint8)event_get_last_control_shift();
        result = welt->call_work(tool, player, pos, suspended);
    }
    // For a suspended call there is no result to tell the player yet, and the cursor is left where
    // it is.
    if (!suspended) {
        player->tell_tool_result(tool, pos, result);
        if (!result && tool->update_pos_after_use()) {
            // The ground under the cursor may have changed its height.
            const koord3d moved = viewport->get_new_cursor_position(
                scr_coord((scr_coord_val)get_mouse_x(), (scr_coord_val)get_mouse_y()), tool->is_grid_tool());
            if (moved != zeiger->get_pos()) zeiger->change_pos(moved);
        }
    }
    tool->flags = 0;
}

void interaction_t::interactive_event(const event_t& ev) {
    karte_t* welt = karte_t::world;
    if (ev.ev_class == EV_KEYBOARD) {
        key_event(ev);
    } else if (ev.ev_class == EV_RELEASE && ev.ev_code == BUTTON_LEFT) {
        // The status bar, and the ticker's strip while the ticker is empty (the windows take it
        // while a message runs), belong to no tool.
        scr_coord_val strip = win_get_statusbar_height();
        if (ticker::empty()) strip = (scr_coord_val)(strip + large_font_total_height + 3);
        if (ev.my < display_get_height() - strip) apply_tool();
    } else if (ev.ev_class == EV_PRESS &&
               (ev.ev_code == BUTTON_WHEEL_UP || ev.ev_code == BUTTON_WHEEL_DOWN)) {
        zeiger_t* zeiger = welt->get_zeiger();
        const koord3d pos = zeiger ? zeiger->get_pos() : koord3d::invalid;
        if (pos == koord3d::invalid) return;
        // The tile under the cursor stays where it is on the screen.
        const scr_coord at = viewport->get_screen_coord(pos);
        // The screen position was taken at the old zoom, and the view is then set so that the tile
        // lands there again. If the factor did not change, the view stays untouched.
        if (win_change_zoom_factor(ev.ev_code == BUTTON_WHEEL_UP)) {
            viewport->change_world_position(pos, koord(0, 0), at);
            move_cursor(ev);
            welt->set_dirty();
        }
    }
}

// Fixed keys come first, then scrolling, then the tools' own keys and last the key help. A tool
// bound to a fixed or scroll key is therefore not reached by it, except with Ctrl+Backspace and
// Ctrl+Enter, which skip their fixed meaning.
void interaction_t::key_event(const event_t& ev) {
    karte_t* welt = karte_t::world;
    const uint32 code = ev.ev_code;
    if (code == 0) return;
    dbg->message("interaction_t::interactive_event()", "Keyboard event with code %d '%c'", (int)code,
                 code >= 32 && code < 127 ? (int)code : '?');
    const bool ctrl = (ev.ev_key_mod & MOD_CTRL) != 0;
    koord scroll(0, 0);
    switch (code) {
    case KEYCODE_BACKSPACE:
        if (ctrl) break;
        {
            const sint16 sound = sound_desc_t::get_compatible_sound_id(9);
            if (sound != sound_desc_t::NO_SOUND) sound_play((uint16)sound, 255);
        }
        destroy_all_win(false);
        return;
    case KEYCODE_ENTER:
        if (ctrl) break;
        return;
    case KEYCODE_ESCAPE:
    case KEYCODE_DELETE:
        destroy_win(win_get_top());
        return;
    // The digits follow the number pad. On the slanted map a step straight up the screen changes
    // both coordinates, so 8 gives (-1,-1), while a slanted step such as 7 changes only one.
    case '1':
        scroll = koord(0, 1);
        break;
    case '2':
    case KEYCODE_DOWN:
        scroll = koord(1, 1);
        break;
    case '3':
        scroll = koord(1, 0);
        break;
    case '4':
    case KEYCODE_LEFT:
        scroll = koord(-1, 1);
        break;
    case '6':
    case KEYCODE_RIGHT:
        scroll = koord(1, -1);
        break;
    case '7':
        scroll = koord(-1, 0);
        break;
    case '8':
    case KEYCODE_UP:
        scroll = koord(-1, -1);
        break;
    case '9':
        scroll = koord(0, -1);
        break;
    case KEYCODE_F1:
        if (const gui_frame_t* top = win_get_top(); top && top->get_help_filename()) {
            help_frame_t::open_help_on(top->get_help_filename());
        } else if ((int)tool_t::dialog_tool.get_count() > DIALOG_HELP) {
            welt->set_tool(tool_t::dialog_tool[DIALOG_HELP], welt->get_active_player());
        }
        return;
    default:
        break;
    }
    if (scroll != koord(0, 0)) {
        viewport->change_world_position(viewport->get_world_position() + scroll, 0, 0);
        welt->set_dirty();
        return;
    }
    // The first tool with this key wins; a later one with the same key has no effect.
    for (tool_t* tool : tool_t::char_to_tool) {
        if (tool->command_key == code) {
            welt->set_tool(tool, welt->get_active_player());
            return;
        }
    }
    help_frame_t::open_help_on("keys.txt");
}
