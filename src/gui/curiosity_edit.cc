/*
 * Fills a list with the buildings of the pressed kinds that the date filter lets through, and arms
 * one shared house tool with the selected row. Control runs from fill_list to change_item_info:
 * the first rebuilds building_list and the rows together, the second takes a row number as index
 * into building_list. The member desc carries the choice across refills, so the same building is
 * selected again if it is still listed. An entry outside the list clears the choice and disarms
 * the tool.
 */
#include "gui/curiosity_edit.h"

#include <climits>
#include <algorithm>
#include <cstring>

#include "bauer/hausbauer.h"
#include "dataobj/translator.h"
#include "display/colors.h"
#include "gui/components/gui_label.h"
#include "gui/gui_theme.h"
#include "jortool_build_house.h"
#include "jorworld.h"

cbuffer_t curiosity_edit_frame_t::param_str;

namespace {

bool compare_building_desc(const building_desc_t* a, const building_desc_t* b) {
    return strcmp(a->get_name(), b->get_name()) < 0;
}

bool compare_building_desc_trans(const building_desc_t* a, const building_desc_t* b) {
    return strcmp(translator::translate(a->get_name()), translator::translate(b->get_name())) < 0;
}

} // namespace

// Created at the first call and never deleted, so the tool's address stays valid after a dialog
// closes.
tool_build_house_t& curiosity_edit_frame_t::get_tool() {
    static tool_build_house_t* tool = new tool_build_house_t();
    return *tool;
}

curiosity_edit_frame_t::curiosity_edit_frame_t(player_t* player)
    : extend_edit_gui_t(translator::translate("curiosity builder"), player) {
    ready_house_tool(get_tool());
    bt_city_attraction.init(button_t::square_state, "City attraction");
    bt_city_attraction.pressed = true;
    bt_land_attraction.init(button_t::square_state, "Land attraction");
    bt_land_attraction.pressed = true;
    bt_monuments.init(button_t::square_state, "Monument");
    add_kind_buttons({&bt_city_attraction, &bt_land_attraction, &bt_monuments});
    cont_right.add_table(2, 0);
    add_rotation_choice();
    cont_right.end_table();

    fill_list(is_show_trans_name);
    reset_min_windowsize();
    set_windowsize(get_min_windowsize());
}

bool curiosity_edit_frame_t::action_triggered(gui_action_creator_t* comp, value_t v) {
    // A new rotation applies the selected row again, which renews the image and the tool
    // parameter; the base class still gets the event afterwards.
    if (comp == &cb_rotation) change_item_info(scl.get_selection());
    return extend_edit_gui_t::action_triggered(comp, v);
}

void curiosity_edit_frame_t::draw(scr_coord pos, scr_size size) {
    // INT_MAX lies outside the list, so this call takes the branch that clears desc and disarms
    // the tool. That has to come before the refill, because fill_list selects the row whose
    // building equals desc.
    if (desc && desc->is_type(building_desc_t::monument) && !hausbauer_t::is_valid_monument(desc)) {
        change_item_info(INT_MAX);
        scl.set_selection(-1);
        fill_list(is_show_trans_name);
    }
    gui_frame_t::draw(pos, size);
}

void curiosity_edit_frame_t::fill_list(bool translate) {
    const bool allow_obsolete = bt_obsolete.pressed;
    // Zero means no date filter: the timeline button is up or there is no world.
    const uint16 time =
        bt_timeline.pressed && karte_t::world ? (uint16)karte_t::world->get_current_month() : 0;
    auto cmp = translate ? compare_building_desc_trans : compare_building_desc;

    building_list.clear();
    const struct {
        const button_t* button;
        building_desc_t::btype type;
    } kinds[] = {{&bt_city_attraction, building_desc_t::attraction_city},
                 {&bt_land_attraction, building_desc_t::attraction_land},
                 {&bt_monuments, building_desc_t::monument}};
    // Kinds are gathered in table order, so among equal names a city attraction comes before a
    // land attraction, and that before a monument.
    for (const auto& k : kinds) {
        if (!k.button->pressed) continue;
        const vector_tpl<const building_desc_t*>* list = hausbauer_t::get_list(k.type);
        if (!list) continue;
        for (const building_desc_t* d : *list) {
            // The intro month counts as available, the retire month no longer does. With intro 100
            // and retire 200 a building is listed from 100 to 199, and from 200 on only while the
            // obsolete button is pressed.
            if (time == 0 || (d->get_intro_year_month() <= time &&
                              (time < d->get_retire_year_month() || allow_obsolete))) {
                building_list.append(d);
            }
        }
    }

    // Stable: equal entries keep the registry's order.
    std::stable_sort(building_list.begin(), building_list.end(), cmp);
    scl.clear_elements();
    scl.set_selection(-1);
    // Rows are added in the order of building_list, one for each entry; the row number must stay a
    // valid index into it.
    for (const building_desc_t* d : building_list) {
        const PIXVAL colour = d->get_type() == building_desc_t::attraction_city   ? color_idx_to_rgb(147)
                              : d->get_type() == building_desc_t::attraction_land ? color_idx_to_rgb(136)
                                                                                  : color_idx_to_rgb(240);
        scl.new_component<gui_scrolled_list_t::const_text_scrollitem_t>(
            translate ? translator::translate(d->get_name()) : d->get_name(), colour);
        if (d == desc) scl.set_selection(scl.get_count() - 1);
    }
    scl.set_max_width(m_width(30));
    // The new rows get their places.
    scl.reset_container_size();
    // If desc was filtered out, the selection is still -1 here, and this call drops the old choice
    // and disarms the tool.
    change_item_info(scl.get_selection());
}

void curiosity_edit_frame_t::change_item_info(sint32 entry) {
    tool_build_house_t& tool = get_tool();
    if (entry >= 0 && (uint32)entry < building_list.get_count()) {
        const building_desc_t* chosen = building_list[(uint32)entry];
        // After a rotation change or a refill the building is often the same; its text and
        // rotation choices then stay as they are, while the image and the tool parameter below are
        // set anew.
        if (chosen != desc) {
            desc = chosen;
            buf.clear();
            if (desc->is_type(building_desc_t::attraction_city)) {
                buf.printf(translator::safe_format("%s (%s: %i)"), translator::translate("City attraction"),
                           translator::translate("Bauzeit"), (int)desc->get_extra());
            } else if (desc->is_type(building_desc_t::attraction_land)) {
                buf.append(translator::translate("Land attraction"));
            } else if (desc->is_type(building_desc_t::monument)) {
                buf.append(translator::translate("Monument"));
            }
            append_house_details(desc);
            offer_rotations(desc, false);
        }
        const int rotation = get_rotation();
        // A random rotation has no single view, so the image shows rotation 0.
        building_image.init(desc, rotation == gui_rotation_item_t::random ? 0 : rotation);
        param_str.clear();
        // Climate flag, one character for the rotation, then the name. With climates pressed and
        // rotation 2, a building named X gives "12X"; with climates off and a random rotation it
        // gives "0#X".
        param_str.printf("%i%c%s", bt_climates.pressed ? 1 : 0,
                         rotation == gui_rotation_item_t::random ? '#' : (char)('0' + rotation),
                         desc->get_name());
        tool.set_default_param(param_str);
        if (karte_t::world) karte_t::world->set_tool(&tool, player);
    } else {
        desc = nullptr;
        disarm(&tool);
        building_image.init(nullptr, 0);
        offer_random_rotation();
    }
    info_text.recalc_size();
    reset_min_windowsize();
}
