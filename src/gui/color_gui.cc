/*
 * Gathers the display options in one scrolling window: underground view, light, scrolling, hiding,
 * station names, traffic and messages, with timing figures at the bottom. Most controls change an
 * env_t or grund_t value directly, which affects this machine. Passengers, pedestrians and traffic
 * density belong to the world and go through a tool, if world_setting_allowed permits it. Each
 * draw first reads the state back into the buttons and figures, so changes made elsewhere show up
 * too. The world may be null throughout; the controls then show defaults.
 */
#include "gui/color_gui.h"

#include <algorithm>
#include <cstdio>

#include "boden/grund.h"
#include "boden/wege/strasse.h"
#include "dataobj/environment.h"
#include "dataobj/translator.h"
#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "display/colors.h"
#include "display/shapes.h"
#include "display/stretch.h"
#include "display/text.h"
#include "gui/components/gui_divider.h"
#include "gui/components/gui_empty.h"
#include "gui/components/gui_scrolled_list.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "gui/loadfont_frame.h"
#include "gui/themeselector.h"
#include "jorintr.h"
#include "jortool.h"
#include "jorworld.h"
#include "obj/baum.h"
#include "obj/zeiger.h"
#include "player/jorplay.h"
#include "utils/jorstring.h"

namespace {

// The simple tools of the three world settings.
enum { TOOL_PAX = 21, TOOL_PEDESTRIANS = 22, TOOL_TRAFFIC = 23 };

// The traffic tool keeps a pointer to its parameter, so the text outlives every window.
char traffic_level_param[16];

// The order of the tests matters: the skin has to exist and hold an image before image 0 is asked
// for.
bool has_ribi_arrow() {
    const skin_desc_t* skin = skinverwaltung_t::ribi_arrow;
    return skin && skin->get_count() > 0 && skin->get_image_id(0) != IMG_EMPTY;
}

// World settings must change on every machine alike: outside network games, or for the
// public company, and then only by a tool.
bool world_setting_allowed() {
    const karte_t* welt = karte_t::world;
    return welt && (!env_t::networkmode || welt->get_active_player_nr() == 1);
}

// The tool exists just for this call: it is created, handed to the world for the active player and
// deleted. A null param leaves the tool's default parameter alone.
void apply_simple_tool(int number, const char* param) {
    karte_t* welt = karte_t::world;
    if (!welt) return;
    if (tool_t* tool = create_tool(tool_t::SIMPLE_TOOL | number)) {
        if (param) tool->set_default_param(param);
        welt->set_tool(tool, welt->get_active_player());
        delete tool;
    }
}

// The position of an entry is its value: the caller passes the current setting as selection, and
// action_triggered stores the chosen index unchanged. Reordering the keys would therefore change
// what a stored setting means.
void add_choices(gui_combobox_t& box, const char* const* keys, int count, int selection) {
    for (int i = 0; i < count; i++) {
        box.new_component<gui_scrolled_list_t::const_text_scrollitem_t>(translator::translate(keys[i]),
                                                                        gui_theme_t::gui_color_text);
    }
    box.set_selection(selection);
    box.set_focusable(false);
}

} // namespace

// Reserves what the widest style in draw needs: a square as high as the text, a gap and the name.
// The size stays the same whichever style is selected, so the layout does not jump when the style
// changes.
scr_size gui_label_stationname_t::get_min_size() const {
    const scr_size s = gui_label_t::get_min_size();
    return scr_size(s.w + large_font_total_height + gui_theme_t::gui_hspace, s.h + 4);
}

// Previews the station name style in the active company's colour. The style is in show_names from
// bit 2 upwards; bits 0 and 1 switch names and waiting bars and play no part here, so the sample
// is drawn even while names are off.
void gui_label_stationname_t::draw(scr_coord offset) {
    const scr_coord p = get_pos() + offset;
    const karte_t* welt = karte_t::world;
    const player_t* player = welt ? welt->get_active_player() : nullptr;
    // Shades are neighbouring palette entries of the company's colour ramp.
    const int pc_idx = player ? player->get_player_color1() + 4 : 155;
    const PIXVAL pc = color_idx_to_rgb((PIXVAL)pc_idx);
    const PIXVAL outline = color_idx_to_rgb(240);
    const char* name = get_text_pointer();
    if (!name) return;
    const int h = large_font_total_height;
    switch (env_t::show_names >> 2) {
    case 0: {
        // The large length limit makes the whole name count for the width.
        const int w = display_calc_proportional_string_len_width(name, 0x7FFF);
        display_ddd_proportional_clip(p.x, (scr_coord_val)(p.y + get_size().h / 2), (scr_coord_val)(w + 7), 0,
                                      pc, color_idx_to_rgb(240), name, true);
        break;
    }
    case 1:
        display_outline_proportional_rgb(p.x, p.y, color_idx_to_rgb((PIXVAL)(pc_idx + 1)), outline, name,
                                         true);
        break;
    case 2:
        // The name starts to the right of the box, by the same height and gap that get_min_size
        // adds to the width.
        display_outline_proportional_rgb((scr_coord_val)(p.x + h + gui_theme_t::gui_hspace), p.y,
                                         color_idx_to_rgb(171), outline, name, true);
        display_ddd_box_clip_rgb(p.x, p.y, (scr_coord_val)h, (scr_coord_val)h,
                                 color_idx_to_rgb((PIXVAL)(pc_idx - 2)),
                                 color_idx_to_rgb((PIXVAL)(pc_idx + 2)));
        // Inset by one pixel on each side, so the fill leaves the edges of the box just drawn
        // visible.
        display_fillbox_wh_clip_rgb((scr_coord_val)(p.x + 1), (scr_coord_val)(p.y + 1),
                                    (scr_coord_val)(h - 2), (scr_coord_val)(h - 2), pc, true);
        break;
    default:
        break;
    }
}

// Widens the pane to the full content plus the vertical scrollbar, so no row is cut off at the
// side. The height stays at the scroll pane's own minimum, which lets the window be made lower
// than its content.
scr_size color_gui_t::column_pane_t::get_min_size() const {
    const scr_size least = gui_scrollpane_t::get_min_size();
    const scr_coord_val wide =
        (scr_coord_val)(get_component()->get_min_size().w + get_scrollbar_y().get_min_size().w);
    return scr_size(std::max(least.w, wide), least.h);
}

color_gui_t::color_gui_t() : gui_frame_t(translator::translate("Helligk. u. Farben")), scroll(&body) {
    body.set_table_layout(1, 0);
    const karte_t* w = welt;

    buttons[THEME].init(button_t::type(button_t::roundbox_state | button_t::flexible),
                        "Select a theme for display");
    body.add_component(&buttons[THEME]);
    buttons[FONT].init(button_t::type(button_t::roundbox_state | button_t::flexible), "Select display font");
    body.add_component(&buttons[FONT]);

    body.add_table(2, 0);
    // Adds a check box to the two-column table. A span of 2 fills the row; a span of 1 leaves the
    // second cell to the component added next, such as the number field that belongs to the box.
    auto box = [&](int i, const char* key, bool pressed, uint span) {
        buttons[i].init(button_t::square_state, key);
        buttons[i].pressed = pressed;
        body.add_component(&buttons[i], span);
    };
    box(GRID, "show grid", grund_t::show_grid, 2);
    box(UNDERGROUND, "underground mode", grund_t::underground_mode == grund_t::ugm_all, 2);
    box(SLICED, "sliced underground mode", grund_t::underground_mode == grund_t::ugm_level, 1);
    inp_underground_level.set_limits(w ? w->get_groundwater() - 10 : -10, 32);
    // Outside sliced mode the stored level is not in use, so the field offers the height of the
    // map cursor instead, or 0 if there is none.
    sint32 level = grund_t::underground_level;
    if (grund_t::underground_mode != grund_t::ugm_level) {
        level = w && w->get_zeiger() ? w->get_zeiger()->get_pos().z : 0;
    }
    inp_underground_level.set_value(level);
    body.add_component(&inp_underground_level);

    box(NIGHT_SHIFT, "8WORLD_CHOOSE", env_t::night_shift, 2);
    body.new_component<gui_label_t>("1LIGHT_CHOOSE");
    brightness.set_limits(0, 9);
    brightness.set_value(env_t::daynight_level);
    body.add_component(&brightness);
    box(REVERSE_SCROLL, "4LIGHT_CHOOSE", env_t::scroll_multi < 0, 2);
    // One number holds both scroll settings: the sign is the direction and the amount is the
    // speed. A value of -3 ticks the box above and shows 3 here. The lower limit of 1 matters, as
    // 0 could not carry a direction.
    body.new_component<gui_label_t>("3LIGHT_CHOOSE");
    scrollspeed.set_limits(1, 9);
    scrollspeed.set_value(env_t::scroll_multi < 0 ? -env_t::scroll_multi : env_t::scroll_multi);
    body.add_component(&scrollspeed);
    body.new_component_span<gui_divider_t>(2);

    box(HIDE_TRANSPARENT, "hide transparent", env_t::hide_with_transparency, 2);
    box(HIDE_TREES, "hide trees", env_t::hide_trees, 2);
    static const char* const hide_keys[] = {"no buildings hidden", "hide city building", "hide all building"};
    add_choices(hide_buildings, hide_keys, 3, env_t::hide_buildings);
    body.add_component(&hide_buildings, 2);
    box(SMART_HIDE, "Smart hide objects", env_t::hide_under_cursor, 1);
    buttons[SMART_HIDE].set_tooltip("hide objects under cursor");
    cursor_hide_range.set_limits(0, 10);
    cursor_hide_range.set_value(env_t::cursor_hide_range);
    body.add_component(&cursor_hide_range);
    body.new_component_span<gui_divider_t>(2);

    box(TRANSPARENT_COVERAGE, "transparent station coverage", env_t::use_transparency_station_coverage, 2);
    box(SHOW_COVERAGE, "show station coverage", env_t::station_coverage_show != 0, 2);
    // A table inside one cell keeps the arrow and the sample name together; the empty component
    // after it fills the second cell of the row.
    body.add_table(2, 1);
    buttons[STATION_NAMES].init(button_t::arrowright, nullptr);
    buttons[STATION_NAMES].set_tooltip("show station names");
    body.add_component(&buttons[STATION_NAMES]);
    body.new_component<gui_label_stationname_t>("show station names");
    body.end_table();
    body.new_component<gui_empty_t>();
    // Bit 1 of show_names stands for the waiting bars, apart from the name switch in bit 0 and the
    // style above them.
    box(WAITING_BARS, "show waiting bars", (env_t::show_names & 2) != 0, 2);
    body.new_component_span<gui_divider_t>(2);

    box(PEDESTRIANS, "6LIGHT_CHOOSE", w && w->get_settings().is_random_pedestrians(), 2);
    box(PAX, "5LIGHT_CHOOSE", w && w->get_settings().get_show_pax() != 0, 2);
    body.new_component<gui_label_t>("6WORLD_CHOOSE");
    traffic_density.set_limits(0, 16);
    traffic_density.set_value(w ? w->get_settings().get_traffic_level() : 0);
    body.add_component(&traffic_density);
    static const char* const tooltip_keys[] = {"convoi error tooltips", "convoi mouseover tooltips",
                                               "all convoi tooltips"};
    add_choices(convoy_tooltip, tooltip_keys, 3, env_t::show_vehicle_states);
    body.add_component(&convoy_tooltip, 2);
    box(SCHEDULE, "Highlite schedule", env_t::visualize_schedule, 2);
    static const char* const money_keys[] = {"Show all revenue messages", "Show only player's revenue",
                                             "Show no revenue messages"};
    add_choices(money_booking, money_keys, 3, env_t::show_money_message);
    body.add_component(&money_booking, 2);
    box(MASKED_RIBI, "show connected directions", strasse_t::show_masked_ribi, 2);
    box(SIMPLE_DRAWING, "Simple drawing", env_t::simple_drawing, 2);
    body.new_component_span<gui_divider_t>(2);
    body.end_table();

    // The pointer is kept because update_labels has to lay this table out again when its figures
    // change.
    container_bottom = body.add_table(2, 0);
    container_bottom->set_alignment(ALIGN_LEFT);
    body.new_component<gui_label_t>("Frame time:");
    body.add_component(&frame_time_value_label);
    body.new_component<gui_label_t>("Idle:");
    body.add_component(&idle_time_value_label);
    body.new_component<gui_label_t>("FPS:");
    body.add_component(&fps_value_label);
    body.new_component<gui_label_t>("Jor:");
    body.add_component(&jorloops_value_label);
    body.new_component<gui_empty_t>();
    body.new_component<gui_empty_t>();
    body.end_table();

    // Listeners are attached after all start values are set, so filling the fields above cannot
    // reach action_triggered.
    for (button_t& b : buttons) b.add_listener(this);
    for (gui_numberinput_t* n :
         {&brightness, &scrollspeed, &traffic_density, &inp_underground_level, &cursor_hide_range}) {
        n->add_listener(this);
    }
    for (gui_combobox_t* c : {&convoy_tooltip, &hide_buildings, &money_booking}) c->add_listener(this);

    // The figures need their text before the window is measured below.
    update_labels();
    // The settings scroll inside the window: it opens showing all of them, and the window
    // manager shortens it to a screen too low for that.
    set_table_layout(1, 0);
    add_component(&scroll);
    reset_min_windowsize();
    const scr_size least = get_min_windowsize();
    // Replaces the pane's minimum height by the full height of the content. With a least window
    // height of 300, a pane minimum of 100 and a content height of 650, the window opens at 850.
    set_windowsize(scr_size(least.w, least.h - scroll.get_min_size().h + body.get_min_size().h));
    set_resizemode(vertical_resize);
}

// Rewrites the four figures and picks colours for the last two; called once by the constructor and
// then at every drawing.
void color_gui_t::update_labels() {
    const karte_t* w = welt;
    frame_time_value_label.buf().printf(" %d ms", (int)get_frame_time());
    frame_time_value_label.update();
    idle_time_value_label.buf().printf(" %d ms", w ? (int)w->get_idle_time() : 0);
    idle_time_value_label.update();

    // Fast forward is measured against 10 frames per second, since the configured rate does not
    // apply there.
    const uint32 target = w && w->is_fast_forward() ? 10 : env_t::fps;
    const uint32 r = w ? w->get_realFPS() : 0;
    // The measured rate is in sixteenths of a frame, so 12 * target is three quarters of the
    // target and 8 * target is half. With a target of 25, the highlight colour starts at 300
    // (18.75 fps), the middle one covers 201 to 299, and the last one the rest.
    fps_value_label.set_color(r >= 12 * target ? gui_theme_t::gui_color_text_highlight
                              : r > 8 * target ? color_idx_to_rgb(171)
                                               : color_idx_to_rgb(131));
    fps_value_label.buf().printf(" %d fps%s", (int)(r / 16), env_t::simple_drawing ? "*" : "");
    fps_value_label.update();

    const uint32 s = w ? w->get_jorloops() : 0;
    // This figure is in tenths: 27 is printed as 2.7 and, lying above 20 but not above 30, gets
    // the middle colour.
    jorloops_value_label.set_color(s > 30   ? gui_theme_t::gui_color_text_highlight
                                   : s > 20 ? color_idx_to_rgb(171)
                                            : color_idx_to_rgb(131));
    jorloops_value_label.buf().printf(" %d%c%d", (int)(s / 10), get_fraction_sep(), (int)(s % 10));
    jorloops_value_label.update();

    // Setting the unchanged size again makes the table arrange its columns for texts that may have
    // changed width.
    if (container_bottom) container_bottom->set_size(container_bottom->get_size());
}

// Takes the pressed states from the settings themselves, because tools and other windows can
// change them as well. Buttons left out here, such as night shift and reversed scrolling, get
// their state in action_triggered and have to be updated there.
void color_gui_t::update_buttons() {
    const karte_t* w = welt;
    buttons[PAX].pressed = w && w->get_settings().get_show_pax() != 0;
    buttons[PEDESTRIANS].pressed = w && w->get_settings().is_random_pedestrians();
    buttons[HIDE_TREES].pressed = env_t::hide_trees;
    buttons[SMART_HIDE].pressed = env_t::hide_under_cursor;
    buttons[SHOW_COVERAGE].pressed = env_t::station_coverage_show != 0;
    buttons[UNDERGROUND].pressed = grund_t::underground_mode == grund_t::ugm_all;
    buttons[GRID].pressed = grund_t::show_grid;
    buttons[WAITING_BARS].pressed = (env_t::show_names & 2) != 0;
    buttons[SLICED].pressed = grund_t::underground_mode == grund_t::ugm_level;
    buttons[SCHEDULE].pressed = env_t::visualize_schedule;
    buttons[SIMPLE_DRAWING].pressed = env_t::simple_drawing;
    // Can be switched only while the world is paused; without a world it stays disabled.
    buttons[SIMPLE_DRAWING].enable(w && w->is_paused());
    buttons[MASKED_RIBI].enable(has_ribi_arrow());
}

void color_gui_t::draw(scr_coord pos, scr_size size) {
    update_buttons();
    update_labels();
    gui_frame_t::draw(pos, size);
}

bool color_gui_t::action_triggered(gui_action_creator_t* comp, value_t v) {
    karte_t* w = welt;
    // Shared by both underground boxes. The level field is read at this moment, so a level entered
    // earlier takes effect when the sliced mode is switched on.
    auto set_underground = [&](uint8 mode) {
        grund_t::set_underground_mode(mode, (sint8)inp_underground_level.get_value());
        if (w) w->update_underground();
        tool_t::update_toolbars();
    };
    if (comp == &buttons[THEME]) {
        create_win(new themeselector_t(), w_info, magic_themes);
    } else if (comp == &buttons[FONT]) {
        create_win(new loadfont_frame_t(), w_info, magic_font);
    } else if (comp == &buttons[GRID]) {
        grund_t::toggle_grid();
    } else if (comp == &buttons[UNDERGROUND]) {
        // The box still shows the state before the click: pressed means that the mode is on and
        // has to end. All modes share one variable, so switching this one on ends the sliced mode,
        // and update_buttons clears the other box at the next drawing.
        set_underground(buttons[UNDERGROUND].pressed ? grund_t::ugm_none : grund_t::ugm_all);
        // Read back from the mode actually in force instead of assuming that the request took
        // effect.
        buttons[UNDERGROUND].pressed = grund_t::underground_mode == grund_t::ugm_all;
    } else if (comp == &buttons[SLICED]) {
        set_underground(buttons[SLICED].pressed ? grund_t::ugm_none : grund_t::ugm_level);
        buttons[SLICED].pressed = grund_t::underground_mode == grund_t::ugm_level;
    } else if (comp == &inp_underground_level) {
        // In the other modes the number just waits in the field until set_underground reads it.
        if (grund_t::underground_mode == grund_t::ugm_level) {
            grund_t::underground_level = (sint8)inp_underground_level.get_value();
            if (w) w->update_underground();
        }
    } else if (comp == &buttons[NIGHT_SHIFT]) {
        env_t::night_shift = !env_t::night_shift;
        buttons[NIGHT_SHIFT].pressed = env_t::night_shift;
    } else if (comp == &brightness) {
        env_t::daynight_level = (sint8)v.i;
    } else if (comp == &buttons[REVERSE_SCROLL]) {
        buttons[REVERSE_SCROLL].pressed = !buttons[REVERSE_SCROLL].pressed;
        env_t::scroll_multi = (sint16)-env_t::scroll_multi;
    } else if (comp == &scrollspeed) {
        // The field holds the amount alone, so the direction comes from the check box: 5 is stored
        // as -5 while the box is ticked.
        env_t::scroll_multi = (sint16)(buttons[REVERSE_SCROLL].pressed ? -v.i : v.i);
    } else if (comp == &buttons[HIDE_TRANSPARENT]) {
        env_t::hide_with_transparency = !env_t::hide_with_transparency;
        buttons[HIDE_TRANSPARENT].pressed = env_t::hide_with_transparency;
        baum_t::recalc_outline_color();
    } else if (comp == &buttons[HIDE_TREES]) {
        env_t::hide_trees = !env_t::hide_trees;
        baum_t::recalc_outline_color();
    } else if (comp == &hide_buildings) {
        env_t::hide_buildings = (uint8)v.i;
    } else if (comp == &buttons[SMART_HIDE]) {
        // Switching off works at any time, but switching on needs a range other than 0, since
        // nothing lies within a range of 0. The box is then set from the result, not from the
        // click.
        env_t::hide_under_cursor = !env_t::hide_under_cursor && env_t::cursor_hide_range != 0;
        buttons[SMART_HIDE].pressed = env_t::hide_under_cursor;
        tool_t::update_toolbars();
    } else if (comp == &cursor_hide_range) {
        env_t::cursor_hide_range = (uint16)v.i;
    } else if (comp == &buttons[TRANSPARENT_COVERAGE]) {
        env_t::use_transparency_station_coverage = !env_t::use_transparency_station_coverage;
        buttons[TRANSPARENT_COVERAGE].pressed = env_t::use_transparency_station_coverage;
    } else if (comp == &buttons[SHOW_COVERAGE]) {
        // Any value other than 0 counts as shown, and switching on stores 255.
        env_t::station_coverage_show = env_t::station_coverage_show == 0 ? 255 : 0;
    } else if (comp == &buttons[STATION_NAMES]) {
        // Each click moves one step on: names off, then styles 0, 1 and 2, then off again. As
        // numbers this runs 0, 1, 5, 9, 0, or 2, 3, 7, 11, 2 with waiting bars on, because bit 1
        // is kept at each step.
        if ((env_t::show_names & 1) == 0) {
            env_t::show_names = (env_t::show_names & 2) | 1;
        } else if ((env_t::show_names >> 2) == 2) {
            env_t::show_names &= 2;
        } else {
            env_t::show_names += 4;
        }
    } else if (comp == &buttons[WAITING_BARS]) {
        env_t::show_names ^= 2;
    } else if (comp == &buttons[PEDESTRIANS] || comp == &buttons[PAX]) {
        // The pressed state is not touched here: update_buttons shows it once the world's setting
        // has really changed, and a refused click leaves the box as it was.
        if (world_setting_allowed())
            apply_simple_tool(comp == &buttons[PAX] ? TOOL_PAX : TOOL_PEDESTRIANS, nullptr);
    } else if (comp == &traffic_density) {
        if (world_setting_allowed()) {
            // Written to the static buffer and not to a local one, because the tool keeps the
            // pointer; each new density overwrites the text before.
            snprintf(traffic_level_param, sizeof(traffic_level_param), "%li", v.i);
            apply_simple_tool(TOOL_TRAFFIC, traffic_level_param);
        } else {
            // A refused change puts the world's value back, as the field already shows the number
            // entered and update_buttons does not cover it.
            traffic_density.set_value(w ? w->get_settings().get_traffic_level() : 0);
        }
    } else if (comp == &convoy_tooltip) {
        env_t::show_vehicle_states = (uint8)v.i;
    } else if (comp == &buttons[SCHEDULE]) {
        env_t::visualize_schedule = !env_t::visualize_schedule;
        buttons[SCHEDULE].pressed = env_t::visualize_schedule;
    } else if (comp == &money_booking) {
        env_t::show_money_message = (sint8)v.i;
    } else if (comp == &buttons[MASKED_RIBI]) {
        // Without an arrow image there is nothing to draw, so the setting stays as it is even if
        // an event arrives.
        if (has_ribi_arrow()) {
            strasse_t::show_masked_ribi = !strasse_t::show_masked_ribi;
            buttons[MASKED_RIBI].pressed = strasse_t::show_masked_ribi;
            if (w) w->set_dirty();
        }
    } else if (comp == &buttons[SIMPLE_DRAWING]) {
        env_t::simple_drawing = !env_t::simple_drawing;
        buttons[SIMPLE_DRAWING].pressed = env_t::simple_drawing;
    }
    // Most options change how the map looks, so the whole map is marked for redrawing after any
    // action instead of in each branch.
    if (w) w->set_dirty();
    return true;
}
