/*
 * Edits the landscape part of one settings object through number fields and two check boxes. The
 * constructor fills the fields from the settings, and action_triggered writes each change straight
 * back. Several values bound each other: mountain height and roughness, the two river lengths, and
 * water level, climate borders and snowlines, so a change to one also moves the limits of its
 * partners. Changes to water level, mountain height or roughness also refresh the map preview if
 * the window that owns it is open. For the running game on a server the fields are disabled and
 * events are ignored.
 */
#include "gui/climate_gui.h"

#include <algorithm>

#include "dataobj/environment.h"
#include "dataobj/settings.h"
#include "dataobj/translator.h"
#include "descriptor/ground_desc.h"
#include "gui/components/gui_label.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "gui/welt.h"
#include "jorplan.h"
#include "jorworld.h"

namespace {

sint32 roughness_step(double roughness) {
    return (sint32)(roughness * 20 + 0.5) - 8;
}
// The higher the mountains, the lower the roughness allowed. Heights round up to full hundreds:
// 250 counts as 3 and gives 11 - 3 = 8, while 0 would give 11 and is capped at 10.
sint32 max_roughness_for(sint32 height) {
    return std::min(10, 11 - (height + 99) / 100);
}
// Counterpart of max_roughness_for: step 8 allows (11 - 8) * 100 = 300, and step 0 is capped at
// 1000.
sint32 max_height_for(sint32 step) {
    return std::min(1000, (11 - step) * 100);
}

} // namespace

climate_gui_t::climate_gui_t(settings_t* settings_)
    : gui_frame_t(translator::translate("Climate Control")), settings(settings_) {
    set_table_layout(2, 0);
    const auto row = [this](const char* key, gui_numberinput_t& inp, sint32 value, sint32 lo, sint32 hi,
                            sint32 mode) {
        new_component<gui_label_t>(key);
        inp.init(value, lo, hi, mode, false, 5);
        inp.add_listener(this);
        add_component(&inp);
    };
    // Both values are read before the rows are made, because each one sets the upper limit of the
    // other's field.
    const sint32 h0 = (sint32)settings->get_max_mountain_height();
    const sint32 r0 = roughness_step(settings->get_map_roughness());
    row("Water level", water_level, settings->get_groundwater(), ground_desc_t::double_grounds ? -40 : -20,
        20, gui_numberinput_t::AUTOLINEAR);
    row("Mountain height", mountain_height, h0, 0, max_height_for(r0), 10);
    row("Map roughness", mountain_roughness, r0, 0, max_roughness_for(h0), gui_numberinput_t::AUTOLINEAR);

    new_component<gui_label_t>("Summer snowline");
    summer_snowline.init(gui_theme_t::gui_color_text_highlight, gui_label_t::centered);
    summer_snowline.buf().printf("%d", settings->get_climate_border(arctic_climate));
    summer_snowline.update();
    add_component(&summer_snowline);

    row("Winter snowline", snowline_winter, settings->get_winter_snowline(), settings->get_groundwater(), 127,
        gui_numberinput_t::AUTOLINEAR);
    // The winter snowline may not lie above the highest climate border, which is known only after
    // this loop; its row therefore starts with 127 as a provisional limit.
    sint32 top = 0;
    for (int k = 0; k < 6; k++) {
        row(ground_desc_t::get_climate_name_from_bit((uint8)(k + 1)), climate_borders_ui[k],
            settings->get_climate_border(k + 1), settings->get_groundwater(), 127,
            gui_numberinput_t::AUTOLINEAR);
        top = std::max<sint32>(top, settings->get_climate_border(k + 1));
    }
    snowline_winter.set_limits(settings->get_groundwater(), top);
    // Puts the field's own value back in so that it is checked against the limits just set.
    snowline_winter.set_value(snowline_winter.get_value());

    no_tree.init(button_t::square_state, "no tree");
    no_tree.pressed = settings->is_no_trees();
    no_tree.add_listener(this);
    add_component(&no_tree, 2);
    lake.init(button_t::square_state, "lake");
    lake.pressed = settings->is_lake();
    lake.add_listener(this);
    add_component(&lake, 2);

    row("Number of rivers", river_n, settings->get_river_number(), 0, 1024, gui_numberinput_t::POWER2);
    // The two lengths keep a distance of 16: a maximum of 40 allows a minimum of up to 24. The
    // std::max stops the upper limit from falling below 0 when the maximum is under 16.
    row("minimum length of rivers", river_min, settings->get_min_river_length(), 0,
        std::max<sint32>(16, settings->get_max_river_length()) - 16, gui_numberinput_t::AUTOLINEAR);
    row("maximum length of rivers", river_max, settings->get_max_river_length(),
        settings->get_min_river_length() + 16, 1024, gui_numberinput_t::AUTOLINEAR);

    // On a server a change here would reach this machine only: the running game's values are shown, not
    // edited.
    read_only = env_t::server && welt && settings == &welt->get_settings();
    if (read_only) {
        for (gui_numberinput_t* inp : {&water_level, &mountain_height, &mountain_roughness, &snowline_winter,
                                       &river_n, &river_min, &river_max})
            inp->disable();
        for (gui_numberinput_t& inp : climate_borders_ui) inp.disable();
        no_tree.disable();
        lake.disable();
        new_component_span<gui_label_t>(2, "Read only: a change would reach this machine only");
    }

    reset_min_windowsize();
    set_windowsize(get_min_windowsize());
}

void climate_gui_t::update_river_number(sint16 n) {
    river_n.set_value(n);
}

bool climate_gui_t::action_triggered(gui_action_creator_t* comp, value_t v) {
    if (read_only) return true;
    // Looked up anew for each event, since that window may have been closed meanwhile; the cast
    // then yields null and refresh_preview does nothing.
    welt_gui_t* preview_owner = dynamic_cast<welt_gui_t*>(win_get_magic(magic_welt_gui_t));
    const auto refresh_preview = [preview_owner] {
        if (preview_owner) preview_owner->update_preview(false);
    };
    if (comp == &no_tree) {
        no_tree.pressed = !no_tree.pressed;
        settings->set_no_trees(no_tree.pressed);
    } else if (comp == &lake) {
        lake.pressed = !lake.pressed;
        settings->set_lake(lake.pressed);
    } else if (comp == &water_level) {
        settings->set_groundwater((sint16)v.i);
        for (gui_numberinput_t& inp : climate_borders_ui) {
            // No climate may start below the water, so its level becomes the lower limit of all
            // six fields.
            inp.set_limits(v.i, 127);
            inp.set_value(inp.get_value());
        }
        refresh_preview();
    } else if (comp == &mountain_height) {
        settings->set_max_mountain_height((double)v.i);
        // A height of 500, for example, leaves roughness steps 0 to 6.
        mountain_roughness.set_limits(0, max_roughness_for(v.i));
        refresh_preview();
    } else if (comp == &mountain_roughness) {
        settings->set_map_roughness((v.i + 8) / 20.0);
        mountain_height.set_limits(0, max_height_for(v.i));
        refresh_preview();
    } else if (comp == &river_n) {
        settings->set_river_number((sint16)v.i);
    } else if (comp == &river_min) {
        settings->set_min_river_length((sint16)v.i);
        river_max.set_limits(v.i + 16, 1024);
    } else if (comp == &river_max) {
        settings->set_max_river_length((sint16)v.i);
        river_min.set_limits(0, std::max<sint32>(v.i, 16) - 16);
    } else if (comp == &snowline_winter) {
        settings->set_winter_snowline((sint16)v.i);
    } else {
        for (int k = 0; k < 6; k++) {
            // The fields count from 0 but the climates from 1, so field 0 holds climate 1.
            if (comp == &climate_borders_ui[k]) settings->set_climate_border(k + 1, (sint16)v.i);
        }
    }
    // Runs after every kind of change, as both the water level and the climate borders bound the
    // snowlines.
    update_snowlines();
    return true;
}

void climate_gui_t::update_snowlines() {
    sint32 top = 0;
    // With borders of 4, 10 and 7 and the rest lower, top is 10: the limit for winter and the
    // value stored and shown for summer.
    for (int k = 1; k <= 6; k++) top = std::max<sint32>(top, settings->get_climate_border(k));
    snowline_winter.set_limits(settings->get_groundwater() - 1, top);
    snowline_winter.set_value(snowline_winter.get_value());
    settings->set_climate_border(arctic_climate, (sint16)top);
    summer_snowline.buf().clear();
    summer_snowline.buf().printf("%d", (int)top);
    summer_snowline.update();
}
