/*
 * Combines the shared row list with a chooser for the savegame version, which this class handles
 * itself. init() fills the chooser and remembers the selected index, then builds the rows; read()
 * compares the selection with that index before it stores the rows. The rows edit both the
 * settings object and program-wide env_t values, and a change of driving side is passed on to the
 * vehicles at once.
 */
#include "gui/settings_general_stats.h"

#include <cstring>

#include "dataobj/environment.h"
#include "dataobj/settings.h"
#include "gui/components/gui_label.h"
#include "gui/components/gui_scrolled_list.h"
#include "gui/gui_theme.h"
#include "vehicle/jorvehicle.h"

// The count 20 is repeated in the loop of init() and in the range test of read(), so a new entry
// needs all of them changed. env_t keeps a pointer to the chosen text, which is valid for the
// whole run.
const char* const settings_general_stats_t::versions[20] = {
    "0.99.17", "0.100.0", "0.101.0", "0.102.1", "0.102.2", "0.102.5", "0.110.0",
    "0.110.1", "0.111.0", "0.111.1", "0.111.2", "0.111.3", "0.111.4", "0.112.0",
    "0.112.2", "0.120.1", "0.120.2", "0.120.3", "0.120.4", "0.120.5"};

void settings_general_stats_t::init(const settings_t* sets) {
    begin_pass(this, true);
    // The chooser is a member and outlives a rebuild; without clearing, a second init() would list
    // 40 versions instead of 20.
    savegame.clear_elements();
    shown_version = -1;
    for (int i = 0; i < 20; i++) {
        // The chooser shows the version without its leading "0.".
        savegame.new_component<gui_scrolled_list_t::const_text_scrollitem_t>(versions[i] + 2,
                                                                             gui_theme_t::gui_color_text);
        if (strcmp(versions[i], env_t::savegame_version_str) == 0) shown_version = i;
    }
    savegame.set_selection(shown_version);
    savegame.set_focusable(false);
    savegame.add_listener(this);
    add_component(&savegame);
    new_component<gui_label_t>()->set_text_pointer("savegame version", true);
    // The rows only read while building.
    rows(const_cast<settings_t*>(sets));
    end_pass();
}

void settings_general_stats_t::read(settings_t* sets) {
    begin_pass(this, false);
    const int sel = savegame.get_selection();
    // A version missing from the list leaves shown_version at -1 and nothing selected, so it
    // survives the write-back. Selecting the version that was already shown stores nothing either.
    if (sel >= 0 && sel < 20 && sel != shown_version) env_t::savegame_version_str = versions[sel];
    rows(sets);
    end_pass();
}

void settings_general_stats_t::rows(settings_t* sets) {
    separator();
    // True only in a write-back that changed the box, so the vehicle offsets are not set again
    // while building.
    if (check_row(sets->drive_on_left, "drive_left"))
        vehicle_base_t::set_overtaking_offsets(sets->drive_on_left);
    check_row(sets->signals_on_left, "signals_on_left");
    separator();
    num_row(env_t::autosave, "autosave", 0, 12, gui_numberinput_t::AUTOLINEAR, false);
    num_row(env_t::max_acceleration, "fast_forward", 1, 1000, gui_numberinput_t::AUTOLINEAR, false);
    separator();
    check_row(sets->numbered_stations, "numbered_stations");
    num_row(env_t::show_names, "show_names", 0, 3, gui_numberinput_t::AUTOLINEAR, true);
    separator();
    num_row(sets->bits_per_month, "bits_per_month", 16, 24, gui_numberinput_t::AUTOLINEAR, false);
    num_row(sets->use_timeline, "use_timeline", 0, 3, gui_numberinput_t::AUTOLINEAR, false);
    // Both passes use the new_world value taken at the build; a differing answer would shift all
    // number rows after these two.
    if (new_world) {
        num_row(sets->starting_year, "starting_year", 0, 2999, gui_numberinput_t::AUTOLINEAR, false);
        num_row(sets->starting_month, "starting_month", 0, 11, gui_numberinput_t::AUTOLINEAR, false);
    }
    num_row(env_t::show_month, "show_month", 0, 7, gui_numberinput_t::AUTOLINEAR, true);
    separator();
    num_row(env_t::ground_object_probability, "random_grounds_probability", 0, 2147483647,
            gui_numberinput_t::POWER2, false);
    num_row(env_t::moving_object_probability, "random_wildlife_probability", 0, 2147483647,
            gui_numberinput_t::POWER2, false);
    separator();
    check_row(env_t::road_user_info, "pedes_and_car_info");
    check_row(env_t::tree_info, "tree_info");
    check_row(env_t::ground_info, "ground_info");
    check_row(env_t::townhall_info, "townhall_info");
    check_row(env_t::single_info, "only_single_info");
    separator();
    num_row(env_t::compass_map_position, "compass_map_position", 0, 16, gui_numberinput_t::AUTOLINEAR, false);
    num_row(env_t::compass_screen_position, "compass_screen_position", 0, 16, gui_numberinput_t::AUTOLINEAR,
            false);
    separator();
    // The two height ranges cannot meet: the lowest maximum, 16, still lies 28 above the highest
    // minimum, -12.
    num_row(sets->world_maximum_height, "world_maximum_height", 16, 127, gui_numberinput_t::AUTOLINEAR,
            false);
    num_row(sets->world_minimum_height, "world_minimum_height", -127, -12, gui_numberinput_t::AUTOLINEAR,
            false);
}

// A selection has no effect until read() fetches it.
bool settings_general_stats_t::action_triggered(gui_action_creator_t*, value_t) {
    return true;
}
