/*
 * Lays out the climate settings as one sequence of rows that serves both directions: init runs it
 * to build the inputs from the settings, read runs it again to write the inputs back. Some rows
 * take their limits from values handled by rows before them, so the order matters. A change in a
 * watched input reads the whole tab into the settings of the last init, which must therefore still
 * exist.
 */
#include "gui/settings_climates_stats.h"

#include <algorithm>

#include "dataobj/environment.h"
#include "dataobj/settings.h"
#include "dataobj/translator.h"
#include "descriptor/ground_desc.h"
#include "gui/components/gui_label.h"
#include "gui/jorwin.h"
#include "gui/welt.h"
#include "jorplan.h"

void settings_climates_stats_t::init(settings_t* sets) {
    local_sets = sets;
    begin_pass(this, true);
    rows(sets);
    end_pass();
}

void settings_climates_stats_t::read(settings_t* sets) {
    begin_pass(this, false);
    rows(sets);
    end_pass();
}

const char* settings_climates_stats_t::get_summer_text() const {
    return summer ? summer->get_text_pointer() : nullptr;
}

void settings_climates_stats_t::rows(settings_t* s) {
    constexpr sint32 lin = gui_numberinput_t::AUTOLINEAR;
    const bool build = building();
    // Both values are taken before any row runs, so the two limits rest on the state before this
    // pass. Roughness is edited as a whole number: 0.6 gives 12 - 8 = 4, and 4 goes back as 12 /
    // 20 = 0.6. A roughness of 4 allows mountains up to 700, and 700 in turn allows a roughness up
    // to 4.
    const sint32 h0 = (sint32)s->max_mountain_height;
    const sint32 r0 = (sint32)(s->map_roughness * 20 + 0.5) - 8;
    if (new_world) {
        num_row(env_t::pak_height_conversion_factor, "height_map_conversion_version", 1, 2, lin, false);
        separator();
        num_row(s->groundwater, "Water level", s->world_minimum_height + 10, 0, lin, false);
        num_row(s->max_mountain_height, "Mountain height", 0, std::min(1000, (11 - r0) * 100), 10, false);
        sint64 roughness = r0;
        if (number(roughness, "Map roughness", 0, std::min(10, 11 - (h0 + 99) / 100), lin, false))
            s->map_roughness = (double)(roughness + 8) / 20.0;
    } else {
        separator();
    }
    separator();
    if (build) {
        new_component<gui_label_t>()->set_text_pointer("Summer snowline", true);
        summer = new_component<gui_label_buf_t>();
    }
    num_row(s->winter_snowline, "Winter snowline", s->groundwater, 24, lin, false);
    separator();
    bool climate_changed = false;
    for (int c = 1; c <= 6; c++) {
        climate_changed |= num_row(s->climate_borders[c], ground_desc_t::get_climate_name_from_bit((uint8)c),
                                   s->groundwater, 24, lin, false);
    }
    // The summer snowline is the highest climate start, at least 0.
    sint16 top = 0;
    for (int c = 1; c <= 6; c++) top = std::max(top, s->climate_borders[c]);
    // Stored just when one of the six rows reports a change; the label below is refreshed in
    // either kind of pass.
    if (climate_changed) s->climate_borders[arctic_climate] = top;
    if (summer) {
        summer->buf().clear();
        summer->buf().printf("%s %i", translator::translate("Summer snowline"), (int)top);
        summer->update();
    }
    separator();
    check_row(s->lake, "lake");
    if (new_world) {
        num_row(s->river_number, "Number of rivers", 0, 1024, lin, false);
        // The limits keep the two lengths 16 apart: a maximum of 100 lets the minimum go up to 84,
        // and one of 16 or less leaves it at 0.
        num_row(s->min_river_length, "minimum length of rivers", 0,
                std::max<sint32>(16, s->max_river_length) - 16, lin, false);
        num_row(s->max_river_length, "maximum length of rivers", s->min_river_length + 16, 8196, lin, false);
    }
    // Done while building alone, or each read pass would register the tab again. Inputs added
    // further down are not watched and reach the settings with the next read.
    if (build) {
        // Every input up to here is watched.
        for (gui_numberinput_t* inp : numinp) inp->add_listener(this);
    }
    separator();
    check_row(s->no_trees, "no tree");
    if (new_world) {
        num_row(s->forest_base_size, "forest_base_size", 10, 255, 1, false);
        num_row(s->forest_map_size_divisor, "forest_map_size_divisor", 2, 255, 1, false);
        num_row(s->forest_count_divisor, "forest_count_divisor", 2, 255, 1, false);
        num_row(s->forest_inverse_spare_tree_density, "forest_inverse_spare_tree_density", 33, 10000, 10,
                false);
    }
    num_row(s->max_no_of_trees_on_square, "max_no_of_trees_on_square", 1, 5, 1, true);
    if (new_world) {
        num_row(s->tree_climates, "tree_climates", 0, 255, 1, false);
        num_row(s->no_tree_climates, "no_tree_climates", 0, 255, 1, false);
    }
}

bool settings_climates_stats_t::action_triggered(gui_action_creator_t* comp, value_t) {
    if (read_only || !local_sets) return true;
    welt_gui_t* preview_owner = dynamic_cast<welt_gui_t*>(win_get_magic(magic_welt_gui_t));
    // Comes before update_preview, so the new values are in the settings when that runs.
    read(local_sets);
    int i = 0;
    for (gui_numberinput_t* inp : numinp) {
        if (i > 2) break;
        if (inp == comp && preview_owner) preview_owner->update_preview(false);
        i++;
    }
    return true;
}
