/*
 * Runs the simple tools: selecting one calls init, which flips an option or acts on the world at
 * once and then returns false, so the tool is not kept as the selected one. The exception is the
 * sliced underground view, whose init can return true and leave the rest to work on the next
 * click; the game lock also does its job in work. The options live in statics of env_t, grund_t,
 * schiene_t, strasse_t and obj_t or in the world's settings, not in the tool objects. Tooltips and
 * is_selected read that same state, so icons follow it whoever changed it. Changes to the view end
 * by marking the world dirty. create_simple_tool_object maps tool numbers to new objects.
 */
#include "jortool_simple.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "boden/grund.h"
#include "boden/wege/schiene.h"
#include "boden/wege/strasse.h"
#include "dataobj/translator.h"
#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "display/colors.h"
#include "display/jorgraph.h"
#include "display/stretch.h"
#include "display/text.h"
#include "gui/gui_frame.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "gui/messagebox.h"
#include "jordebug.h"
#include "jorobj.h"
#include "jorworld.h"
#include "obj/baum.h"
#include "obj/zeiger.h"
#include "player/jorplay.h"

namespace {

// May be null while no world exists, so callers test it before use.
karte_t* world() {
    return karte_t::world;
}

// Tolerates a missing world, which lets the display toggles change their options without one.
void redraw() {
    if (world()) world()->set_dirty();
}

// Network mode is read on each call, so the text follows a switch between online and offline play.
// Both strings are translation keys.
const char* offline_tooltip(const char* key) {
    return translator::translate(env_t::networkmode ? "deactivated in online mode" : key);
}

// A number at the start of text in value; false when text holds no digits there.
bool parse_number(const char* text, long& value) {
    // Null and empty text are sorted out before strtol runs. Leading blanks, a sign and trailing
    // text are accepted: "12abc" gives 12, while "abc" or a lone "-" leaves end at the start and
    // gives false. A number too large for long becomes the nearest limit and still counts as
    // parsed.
    if (!text || !*text) return false;
    char* end = nullptr;
    value = strtol(text, &end, 10);
    return end != text;
}

// The new news_img is handed over to create_win with w_time_delete; no pointer to it is kept here.
void self_closing_message(const char* text) {
    create_win(new news_img(text), w_time_delete, magic_none);
}

} // namespace

// ---- pause and speed ----

const char* tool_pause_t::get_tooltip(const player_t*) const {
    return offline_tooltip("Pause");
}

bool tool_pause_t::is_selected() const {
    return world() && world()->is_paused();
}

bool tool_pause_t::init(player_t*) {
    // The network test is repeated here, so a direct call in a network game changes nothing
    // either.
    if (env_t::networkmode || !world()) return false;
    // Fast forward ends on every press, so leaving the pause returns to normal speed and never to
    // fast forward.
    world()->set_fast_forward(false);
    world()->set_pause(!world()->is_paused());
    return false;
}

const char* tool_fastforward_t::get_tooltip(const player_t*) const {
    return offline_tooltip("Fast forward");
}

bool tool_fastforward_t::is_selected() const {
    return world() && world()->is_fast_forward();
}

bool tool_fastforward_t::init(player_t*) {
    if (env_t::networkmode || !world()) return false;
    // Must run before the flag flips below: only while fast forward is still on does this press
    // mean leaving it, and then the simplified drawing has to be replaced by a full redraw.
    if (world()->is_fast_forward() && env_t::simple_drawing_fast_forward) redraw();
    // Fast forward chosen during a pause also lifts the pause.
    world()->set_pause(false);
    world()->set_fast_forward(!world()->is_fast_forward());
    return false;
}

const char* tool_change_game_speed_t::get_tooltip(const player_t*) const {
    long n = 0;
    // A missing number, zero and negative values all get the slower text; only n > 0 counts as
    // faster.
    const bool faster = parse_number(get_default_param(), n) && n > 0;
    return translator::translate(faster ? "Accelerate time" : "Deccelerate time");
}

bool tool_change_game_speed_t::init(player_t* player) {
    if (!world()) return false;
    // In a network game the speed is shared by all, so the call is ignored unless it comes from
    // the public player.
    if (env_t::networkmode && player != world()->get_public_player()) return false;
    long n = 0;
    if (!parse_number(get_default_param(), n)) {
        dbg->warning("tool_change_game_speed_t::init()", "no number in '%s'", get_default_param());
        return false;
    }
    world()->change_time_multiplier(sint32(n));
    return false;
}

const char* tool_step_year_t::get_tooltip(const player_t*) const {
    return translator::translate("Step timeline one year");
}

bool tool_step_year_t::init(player_t*) {
    if (world()) world()->step_year();
    return false;
}

// ---- screen, companies, program ----

const char* tool_screenshot_t::get_tooltip(const player_t*) const {
    return translator::translate("Screenshot");
}

bool tool_screenshot_t::init(player_t*) {
    gui_frame_t* top = win_get_top();
    // Ctrl without an open window falls through to the full screen, since top may be null.
    if ((flags & WFL_CTRL) && top) {
        const scr_coord pos = win_get_pos(top);
        const scr_size size = top->get_windowsize();
        display_snapshot(pos.x, pos.y, size.w, size.h);
    } else {
        display_snapshot(0, 0, display_get_width(), display_get_height());
    }
    // Comes after the snapshot so that the message does not appear in the picture.
    self_closing_message("Screenshot\ngespeichert.\n");
    return false;
}

const char* tool_undo_t::get_tooltip(const player_t*) const {
    return translator::translate("Undo last ways construction");
}

bool tool_undo_t::init(player_t* player) {
    // The undo itself runs for any flags, because it stands before the flag test. Only a failure
    // with WFL_LOCAL set and WFL_SCRIPT clear opens the message, so other machines and scripts get
    // no window.
    if (player && !player->undo() && (flags & (WFL_LOCAL | WFL_SCRIPT)) == WFL_LOCAL) {
        self_closing_message("UNDO failed!");
    }
    return false;
}

const char* tool_switch_player_t::get_tooltip(const player_t*) const {
    return translator::translate("Change player");
}

bool tool_switch_player_t::init(player_t*) {
    // The sum is cut to uint8, so 255 would go on to 0; no other range check happens here.
    if (world()) world()->switch_active_player(uint8(world()->get_active_player_nr() + 1), true);
    return false;
}

const char* tool_zoom_in_t::get_tooltip(const player_t*) const {
    return translator::translate("zooming in");
}

bool tool_zoom_in_t::init(player_t*) {
    win_change_zoom_factor(true);
    redraw();
    return false;
}

const char* tool_zoom_out_t::get_tooltip(const player_t*) const {
    return translator::translate("zooming out");
}

bool tool_zoom_out_t::init(player_t*) {
    win_change_zoom_factor(false);
    redraw();
    return false;
}

const char* tool_rotate90_t::get_tooltip(const player_t*) const {
    return offline_tooltip("Rotate map");
}

void tool_rotate90_t::draw_after(scr_coord pos, bool dirty) const {
    const skin_desc_t* compass = skinverwaltung_t::compass_map;
    // The compass skin may be absent, and then only the base class draws. The compass goes first
    // so that the highlight lies over it.
    if (!env_t::networkmode && compass && world()) {
        // Images 4 to 7 are the icon's compass, one per rotation.
        const image_id img = compass->get_image_id(uint32(world()->get_settings().get_rotation()) + 4);
        if (img != IMG_EMPTY) {
            display_img_aligned(img, scr_rect(pos, env_t::iconsize), ALIGN_CENTER_H | ALIGN_CENTER_V, dirty);
        }
    }
    tool_t::draw_after(pos, dirty);
}

bool tool_rotate90_t::init(player_t*) {
    if (env_t::networkmode || !world()) return false;
    world()->rotate90();
    world()->update_map();
    return false;
}

const char* tool_quit_t::get_tooltip(const player_t*) const {
    return translator::translate("Beenden");
}

bool tool_quit_t::init(player_t*) {
    destroy_all_win(true);
    if (world()) world()->stop(true);
    return false;
}

// ---- display toggles ----

const char* tool_show_coverage_t::get_tooltip(const player_t*) const {
    return translator::translate("show station coverage");
}

bool tool_show_coverage_t::init(player_t*) {
    // Any non-zero value counts as on and turns to 0, matching the test in is_selected.
    env_t::station_coverage_show = env_t::station_coverage_show ? 0 : 1;
    redraw();
    return false;
}

const char* tool_show_name_t::get_tooltip(const player_t*) const {
    // Of the values init steps through, 9 and 11 give 2 after the shift and get the hide text. The
    // other odd ones (1, 3, 5, 7, 13) get the waiting bars text, and 0 and 2 the last one.
    if ((env_t::show_names >> 2) == 2) return translator::translate("hide station names");
    if (env_t::show_names & 1) return translator::translate("show waiting bars");
    return translator::translate("show station names");
}

bool tool_show_name_t::init(player_t*) {
    // A reference, so each assignment below changes the option itself.
    sint32& n = env_t::show_names;
    // The low two bits hold a style that adding 4 leaves alone, so 1 runs through 5 and 9 to 13.
    // There 13 & 3 is 1 and the next value is 2; later 11 & 3 is 3, which closes the round at 0. A
    // value outside the round joins it too: 4, 8, 12, then 2.
    if (n > 10) {
        n = (n & 3) == 3 ? 0 : 2;
    } else if (n == 2) {
        n = 3;
    } else if (n == 0) {
        n = 1;
    } else {
        n += 4;
    }
    redraw();
    return false;
}

const char* tool_show_grid_t::get_tooltip(const player_t*) const {
    return translator::translate("show grid");
}

bool tool_show_grid_t::is_selected() const {
    return grund_t::show_grid;
}

bool tool_show_grid_t::init(player_t*) {
    grund_t::toggle_grid();
    redraw();
    return false;
}

const char* tool_show_trees_t::get_tooltip(const player_t*) const {
    return translator::translate("hide trees");
}

bool tool_show_trees_t::init(player_t*) {
    env_t::hide_trees = !env_t::hide_trees;
    // Has to follow the flip and precede the redraw, so that the trees are drawn with outline
    // colours for the new state.
    baum_t::recalc_outline_color();
    redraw();
    return false;
}

const char* tool_show_houses_t::get_tooltip(const player_t*) const {
    switch (env_t::hide_buildings) {
    case 0:
        return translator::translate("hide city building");
    case 1:
        return translator::translate("hide all building");
    default:
        return translator::translate("show all building");
    }
}

bool tool_show_houses_t::init(player_t*) {
    // Testing >= 2 instead of == 2 also brings a stray larger value, say 7, back to 0. The vehicle
    // and money message steps below work the same way.
    env_t::hide_buildings = uint8(env_t::hide_buildings >= 2 ? 0 : env_t::hide_buildings + 1);
    redraw();
    return false;
}

const char* tool_vehicle_tooltips_t::get_tooltip(const player_t*) const {
    return translator::translate("Toggle vehicle tooltips");
}

bool tool_vehicle_tooltips_t::init(player_t*) {
    env_t::show_vehicle_states = uint8(env_t::show_vehicle_states >= 2 ? 0 : env_t::show_vehicle_states + 1);
    redraw();
    return false;
}

const char* tool_money_messages_t::get_tooltip(const player_t*) const {
    return translator::translate("Toggle vehicle tooltips");
}

bool tool_money_messages_t::init(player_t*) {
    env_t::show_money_message = sint8(env_t::show_money_message >= 2 ? 0 : env_t::show_money_message + 1);
    return false;
}

const char* tool_toggle_reservation_t::get_tooltip(const player_t*) const {
    return translator::translate("show/hide block reservations");
}

bool tool_toggle_reservation_t::is_selected() const {
    return schiene_t::show_reservations;
}

bool tool_toggle_reservation_t::init(player_t*) {
    schiene_t::show_reservations = !schiene_t::show_reservations;
    // Copied from the rail flag, not flipped on its own, so rail and road agree afterwards even if
    // they differed before.
    strasse_t::show_reservations = schiene_t::show_reservations;
    redraw();
    return false;
}

const char* tool_view_owner_t::get_tooltip(const player_t*) const {
    return translator::translate("show/hide object owner");
}

bool tool_view_owner_t::is_selected() const {
    return obj_t::show_owner;
}

bool tool_view_owner_t::init(player_t*) {
    obj_t::show_owner = !obj_t::show_owner;
    redraw();
    return false;
}

const char* tool_hide_under_cursor_t::get_tooltip(const player_t*) const {
    return translator::translate("hide objects under cursor");
}

bool tool_hide_under_cursor_t::init(player_t*) {
    env_t::hide_under_cursor = !env_t::hide_under_cursor && env_t::cursor_hide_range != 0;
    redraw();
    return false;
}

const char* tool_show_ribi_t::get_tooltip(const player_t*) const {
    return translator::translate("view masked ribi");
}

bool tool_show_ribi_t::is_selected() const {
    return strasse_t::show_masked_ribi;
}

bool tool_show_ribi_t::init(player_t*) {
    // Returns before the flip, so without the arrow images this tool cannot turn the view on.
    if (!skinverwaltung_t::ribi_arrow) {
        dbg->warning("tool_show_ribi_t::init()", "the ribi_arrow pak is not installed!");
        return false;
    }
    strasse_t::show_masked_ribi = !strasse_t::show_masked_ribi;
    redraw();
    return false;
}

// ---- world settings ----

const char* tool_toggle_pax_station_t::get_tooltip(const player_t*) const {
    return translator::translate("5LIGHT_CHOOSE");
}

bool tool_toggle_pax_station_t::is_selected() const {
    return world() && world()->get_settings().get_show_pax() != 0;
}

bool tool_toggle_pax_station_t::init(player_t*) {
    if (env_t::networkmode || !world()) return false;
    // A reference, so the setter below changes the world's settings and not a copy.
    settings_t& s = world()->get_settings();
    s.set_show_pax(s.get_show_pax() ? 0 : 1);
    return false;
}

const char* tool_toggle_pedestrians_t::get_tooltip(const player_t*) const {
    return translator::translate("6LIGHT_CHOOSE");
}

bool tool_toggle_pedestrians_t::is_selected() const {
    return world() && world()->get_settings().is_random_pedestrians();
}

bool tool_toggle_pedestrians_t::init(player_t*) {
    if (env_t::networkmode || !world()) return false;
    settings_t& s = world()->get_settings();
    s.set_random_pedestrians(!s.is_random_pedestrians());
    return false;
}

const char* tool_traffic_level_t::get_tooltip(const player_t*) const {
    return translator::translate("6WORLD_CHOOSE");
}

bool tool_traffic_level_t::init(player_t* player) {
    // An empty parameter is a silent no-op, while text without a number gets the warning below.
    if (!world() || !*get_default_param()) return false;
    if (env_t::networkmode && player != world()->get_public_player()) return false;
    long n = 0;
    if (!parse_number(get_default_param(), n)) {
        dbg->warning("tool_traffic_level_t::init()", "no number in '%s'", get_default_param());
        return false;
    }
    // Clamped while still a long, so a huge number cannot wrap in the cast: 40 gives 16 and -3
    // gives 0.
    world()->get_settings().set_traffic_level(sint32(n < 0 ? 0 : n > 16 ? 16 : n));
    return false;
}

bool tool_industry_increase_every_t::init(player_t* player) {
    const char* p = get_default_param();
    if (!world() || !p || !*p) return false;
    if (env_t::networkmode && player != world()->get_public_player()) return false;
    char* end = nullptr;
    // long may have only 32 bits, too few for the upper half of the uint32 range, so the value is
    // read as long long instead of through parse_number.
    const long long n = strtoll(p, &end, 10);
    if (end == p) {
        dbg->warning("tool_industry_increase_every_t::init()", "no number in '%s'", p);
        return false;
    }
    // Negative numbers become 0 and the rest keep their low 32 bits: 4294967295 stays as it is,
    // 4294967296 turns into 0.
    world()->get_settings().set_industry_increase_every(n < 0 ? 0u : (uint32)(unsigned long long)n);
    return false;
}

// ---- day and night ----

const char* tool_daynight_level_t::get_tooltip(const player_t*) const {
    const char* p = get_default_param();
    if (!*p) return "";
    if (*p == '+' || *p == '-') {
        // The text is built in the toolstr array and a pointer to it is returned, so it holds only
        // until that array is written again. Longer text is cut off to fit.
        snprintf(toolstr, sizeof(toolstr), "%s %s", translator::translate("1LIGHT_CHOOSE"), p);
        return toolstr;
    }
    return translator::translate("Toggle day/night view");
}

bool tool_daynight_level_t::init(player_t*) {
    const char* p = get_default_param();
    // Nothing changes in the full underground view, while env_t::night_shift is on or with an
    // empty parameter.
    if (grund_t::underground_mode == grund_t::ugm_all || env_t::night_shift || !*p) return false;
    sint8& level = env_t::daynight_level;
    // A higher level is darker, so "+" counts down and stops at 0, and "-" counts up and stops at
    // DARKEST_LEVEL.
    if (*p == '+') {
        if (level > 0) level--;
    } else if (*p == '-') {
        if (level < DARKEST_LEVEL) level++;
    } else if (level != 0) {
        level = 0;
    } else {
        long n = 0;
        if (!parse_number(p, n)) {
            dbg->warning("tool_daynight_level_t::init()", "no number in '%s'", p);
            return false;
        }
        level = sint8(n < 0 ? 0 : n > DARKEST_LEVEL ? DARKEST_LEVEL : n);
    }
    redraw();
    return false;
}

// ---- underground view ----

sint8 tool_show_underground_t::save_underground_level = -128;

const char* tool_show_underground_t::get_tooltip(const player_t*) const {
    switch (*get_default_param()) {
    case 'C':
    case 'K':
        return translator::translate("sliced underground mode");
    case 'D':
        return translator::translate("decrease underground view level");
    case 'I':
        return translator::translate("increase underground view level");
    default:
        return translator::translate("underground mode");
    }
}

bool tool_show_underground_t::is_selected() const {
    switch (*get_default_param()) {
    // An empty parameter counts as U, as init does by setting "U".
    case 0:
    case 'U':
        return grund_t::underground_mode == grund_t::ugm_all;
    case 'C':
    case 'K':
        return grund_t::underground_mode == grund_t::ugm_level;
    default:
        return false;
    }
}

// Called once the new mode is set, when grund_t::underground_level may already hold the new value;
// that is why the caller reads the old level beforehand and passes it in. The toolbars are
// refreshed because pressed icons and the level number depend on the mode.
void tool_show_underground_t::after_change(sint8 previous) {
    save_underground_level = previous;
    update_toolbars();
    if (world()) world()->update_underground();
}

bool tool_show_underground_t::init(player_t*) {
    if (!*get_default_param()) set_default_param("U");
    // Only a parameter of exactly one character is a command; a longer one gives 0 and ends in the
    // default branch with an error.
    const char letter = get_default_param()[1] ? 0 : get_default_param()[0];
    zeiger_t* cursor = world() ? world()->get_zeiger() : nullptr;
    // Read before the cursor is moved away, because K slices at this height and the cursor returns
    // here at the end.
    const koord3d cursor_pos = cursor ? cursor->get_pos() : koord3d::invalid;
    const sint8 previous = grund_t::underground_level;
    const uint8 mode = grund_t::underground_mode;
    bool result = false, changed = true;
    // The cursor is off the map while the mode changes. Every branch below must reach the end of
    // the method, since an early return would leave the cursor at the invalid position.
    if (cursor) cursor->change_pos(koord3d::invalid);
    switch (letter) {
    case 'U':
        if (mode == grund_t::ugm_all) {
            // Leaving the full view goes back to the stored slice if there is one. Entering it
            // from a slice at 3 stores 3 through after_change, so the next U restores level 3;
            // with the initial -128 still stored it goes to the normal view.
            const bool valid = save_underground_level != 127 && save_underground_level != -128;
            grund_t::set_underground_mode(valid ? grund_t::ugm_level : grund_t::ugm_none,
                                          save_underground_level);
        } else {
            grund_t::set_underground_mode(grund_t::ugm_all, 0);
        }
        break;
    case 'C':
    case 'K':
        if (mode == grund_t::ugm_level) {
            grund_t::set_underground_mode(grund_t::ugm_none, 0);
        } else if (mode == grund_t::ugm_none && letter == 'C') {
            // C only arms the tool: true keeps it selected, and since nothing has changed yet,
            // after_change is skipped. The slicing follows in work.
            result = true;
            changed = false;
        } else if (mode == grund_t::ugm_none && cursor_pos != koord3d::invalid) {
            grund_t::set_underground_mode(grund_t::ugm_level, cursor_pos.z);
        } else {
            // Reached from the full underground view, or by K without a valid cursor position;
            // both leave the view as it is.
            changed = false;
        }
        break;
    case 'D':
    case 'I':
        if (mode != grund_t::ugm_level) {
            changed = false;
        } else if (letter == 'D' && world() && previous > world()->get_min_height()) {
            grund_t::set_underground_mode(mode, sint8(previous - 1));
        } else if (letter == 'I' && world() && previous < world()->get_max_height()) {
            grund_t::set_underground_mode(mode, sint8(previous + 1));
        }
        break;
    default:
        dbg->error("tool_show_underground_t::init()", "Unknown command string \"%s\"", get_default_param());
        changed = false;
    }
    if (changed) after_change(previous);
    if (cursor) cursor->change_pos(cursor_pos);
    return result;
}

void tool_show_underground_t::draw_after(scr_coord pos, bool dirty) const {
    tool_t::draw_after(pos, dirty);
    if (*get_default_param() && grund_t::underground_mode == grund_t::ugm_level) {
        char level[8];
        // The longest text, "-128", takes five bytes with its terminator, so eight are enough.
        snprintf(level, sizeof(level), "%d", int(grund_t::underground_level));
        display_text_proportional_len_clip_rgb(pos.x + 4, pos.y + 4, level, ALIGN_LEFT | DT_CLIP,
                                               color_idx_to_rgb(171), dirty, -1);
    }
}

const char* tool_show_underground_t::work(player_t* player, koord3d pos) {
    // Read before the mode changes, so that after_change stores the level left behind and not the
    // clicked one.
    const sint8 previous = grund_t::underground_level;
    grund_t::set_underground_mode(grund_t::ugm_level, pos.z);
    after_change(previous);
    karte_t* w = world();
    // The query tool replaces this one so that the next click does not slice again. Only the
    // active player's tool is switched, and only if general_tool has been filled.
    if (w && player && player == w->get_active_player() && !general_tool.empty()) {
        w->set_tool(general_tool[TOOL_QUERY], player);
    }
    return nullptr;
}

// ---- general tools ----

const char* tool_lock_game_t::get_tooltip(const player_t*) const {
    return offline_tooltip("Lock game");
}

const char* tool_lock_game_t::work(player_t*, koord3d) {
    karte_t* w = world();
    if (env_t::networkmode || !w) return "";
    const player_t* pub = w->get_public_player();
    // Refuses while the public player is locked or when changing players is already forbidden,
    // which also stops a second lock.
    if ((pub && pub->is_locked()) || !w->get_settings().get_allow_player_change()) {
        return "Only public player can lock games!";
    }
    // The lock state is asked again after this call because the call can change it. To get
    // through, the public player must be unlocked before it and locked after it; a missing public
    // player is refused here too. The hashes are cleared even when this refusal follows.
    w->clear_player_password_hashes();
    if (!pub || !pub->is_locked()) {
        return "In order to lock the game, you have to protect the public player by password!";
    }
    destroy_all_win(true);
    // The switch to player 0 comes while changing players is still allowed; the next line forbids
    // it.
    w->switch_active_player(0, true);
    w->get_settings().set_allow_player_change(false);
    if (!general_tool.empty() && w->get_player(0)) w->set_tool(general_tool[TOOL_QUERY], w->get_player(0));
    return nullptr;
}

// The caller gets a new object to own, or null for a number without a case, and must test for
// that. Each case has to match the number its class passes to simple_tool_t, or the object would
// carry a different id from the one asked for.
tool_t* create_simple_tool_object(int n) {
    switch (n) {
    case 0:
        return new tool_pause_t();
    case 1:
        return new tool_fastforward_t();
    case 2:
        return new tool_screenshot_t();
    case 4:
        return new tool_undo_t();
    case 5:
        return new tool_switch_player_t();
    case 6:
        return new tool_step_year_t();
    case 7:
        return new tool_change_game_speed_t();
    case 8:
        return new tool_zoom_in_t();
    case 9:
        return new tool_zoom_out_t();
    case 10:
        return new tool_show_coverage_t();
    case 11:
        return new tool_show_name_t();
    case 12:
        return new tool_show_grid_t();
    case 13:
        return new tool_show_trees_t();
    case 14:
        return new tool_show_houses_t();
    case tool_t::TOOL_SHOW_UNDERGROUND:
        return new tool_show_underground_t();
    case 16:
        return new tool_rotate90_t();
    case 17:
        return new tool_quit_t();
    case 19:
        return new tool_daynight_level_t();
    case 20:
        return new tool_vehicle_tooltips_t();
    case 21:
        return new tool_toggle_pax_station_t();
    case 22:
        return new tool_toggle_pedestrians_t();
    case 23:
        return new tool_traffic_level_t();
    case tool_industry_increase_every_t::NUMBER:
        return new tool_industry_increase_every_t();
    case 33:
        return new tool_toggle_reservation_t();
    case 34:
        return new tool_view_owner_t();
    case 35:
        return new tool_hide_under_cursor_t();
    case 37:
        return new tool_show_ribi_t();
    case 38:
        return new tool_money_messages_t();
    default:
        return nullptr;
    }
}
