/*
 * Lists the city houses of the pressed kinds and arms a shared tool with the selected ones.
 * fill_list filters by kind and date, sorts, fills the rows and building_list in the same order
 * and ends in change_item_info. That method maps rows back to buildings by index, then gives the
 * tool the selected buildings and a parameter for the entry it was called with. The tool and the
 * parameter string are static, so they stay valid after a dialog closes.
 */
#include "gui/citybuilding_edit.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "bauer/hausbauer.h"
#include "dataobj/translator.h"
#include "display/colors.h"
#include "gui/components/gui_label.h"
#include "gui/gui_theme.h"
#include "jortool_build_house.h"
#include "jorworld.h"

cbuffer_t citybuilding_edit_frame_t::param_str;

namespace {

// Null for any type other than the three city kinds; the caller then prints no kind line.
const char* kind_text(const building_desc_t* d) {
    switch (d->get_type()) {
    case building_desc_t::city_res:
        return "residential house";
    case building_desc_t::city_com:
        return "shops and stores";
    case building_desc_t::city_ind:
        return "industrial building";
    default:
        return nullptr;
    }
}

// The two list orders over names looked up beforehand: by name first (translated name, level,
// type) or by name last (level, type, object name).
bool sorts_before(const char* name_a, const building_desc_t* a, const char* name_b, const building_desc_t* b,
                  bool name_first) {
    // Equal names fall through to level and type. By name last, a level 1 house named Villa comes
    // before a level 2 house named Barn; by name first, Barn leads.
    if (name_first) {
        const int diff = strcmp(name_a, name_b);
        if (diff != 0) return diff < 0;
    }
    if (a->get_level() != b->get_level()) return a->get_level() < b->get_level();
    if (a->get_type() != b->get_type()) return a->get_type() < b->get_type();
    // In name-first order the names are known to be equal here, so neither entry sorts before the
    // other and the stable sort keeps their order.
    return !name_first && strcmp(name_a, name_b) < 0;
}

} // namespace

bool citybuilding_edit_frame_t::compare_building_desc(const building_desc_t* a, const building_desc_t* b) {
    return sorts_before(a->get_name(), a, b->get_name(), b, false);
}

bool citybuilding_edit_frame_t::compare_building_desc_trans(const building_desc_t* a,
                                                            const building_desc_t* b) {
    // The same order as the list's, but translating both names at each call, which fill_list
    // avoids by sorting prepared names.
    return sorts_before(translator::translate(a->get_name()), a, translator::translate(b->get_name()), b,
                        true);
}

tool_build_house_t& citybuilding_edit_frame_t::get_tool() {
    // Created at the first call and not deleted, so the reference holds until the program ends.
    static tool_build_house_t* tool = new tool_build_house_t();
    return *tool;
}

citybuilding_edit_frame_t::citybuilding_edit_frame_t(player_t* player)
    : extend_edit_gui_t(translator::translate("citybuilding builder"), player) {
    ready_house_tool(get_tool());
    // The kind buttons need their state before fill_list runs, since it reads them: a new dialog
    // lists residential and commercial houses, and industrial ones only after their button is
    // pressed.
    bt_res.init(button_t::square_state, "residential house");
    bt_res.pressed = true;
    bt_com.init(button_t::square_state, "shops and stores");
    bt_com.pressed = true;
    bt_ind.init(button_t::square_state, "industrial building");
    add_kind_buttons({&bt_res, &bt_com, &bt_ind});
    cont_right.add_table(2, 0);
    add_rotation_choice();
    cont_right.end_table();

    fill_list(is_show_trans_name);
    reset_min_windowsize();
    set_windowsize(get_min_windowsize());
}

bool citybuilding_edit_frame_t::action_triggered(gui_action_creator_t* comp, value_t v) {
    // The same entry is chosen again, so the description is left alone and only the picture, the
    // tool's buildings and its parameter follow the new rotation.
    if (comp == &cb_rotation) change_item_info(scl.get_selection());
    return extend_edit_gui_t::action_triggered(comp, v);
}

void citybuilding_edit_frame_t::fill_list(bool translate) {
    const bool allow_obsolete = bt_obsolete.pressed;
    const bool use_timeline = bt_timeline.pressed;
    // Zero stands for no date, either because the timeline is off or because there is no world,
    // and lets every building through.
    const uint16 time = use_timeline && karte_t::world ? (uint16)karte_t::world->get_current_month() : 0;

    // Each kind's shown name is looked up once, not at every comparison of the sort.
    struct keyed_t {
        const char* name;
        const building_desc_t* desc;
    };
    std::vector<keyed_t> keyed;
    const struct {
        const button_t* button;
        building_desc_t::btype type;
    } kinds[] = {{&bt_res, building_desc_t::city_res},
                 {&bt_com, building_desc_t::city_com},
                 {&bt_ind, building_desc_t::city_ind}};
    for (const auto& k : kinds) {
        if (!k.button->pressed) continue;
        const vector_tpl<const building_desc_t*>* list = hausbauer_t::get_citybuilding_list(k.type);
        if (!list) continue;
        for (const building_desc_t* d : *list) {
            // A building introduced in month 100 and retired in month 200 is listed in month 150,
            // and in month 250 only if obsolete ones are allowed. In month 50 it is left out
            // either way.
            if (!use_timeline || time == 0 ||
                (d->get_intro_year_month() <= time &&
                 (time < d->get_retire_year_month() || allow_obsolete))) {
                keyed.push_back({translate ? translator::translate(d->get_name()) : d->get_name(), d});
            }
        }
    }
    // Stable: equal entries keep the registry's order.
    std::stable_sort(keyed.begin(), keyed.end(), [translate](const keyed_t& a, const keyed_t& b) {
        return sorts_before(a.name, a.desc, b.name, b.desc, translate);
    });
    building_list.clear();
    building_list.resize((uint32)keyed.size());
    // Must keep the order of the rows added below, because a row number is used directly as an
    // index into this list.
    for (const keyed_t& k : keyed) building_list.append(k.desc);

    scl.clear_elements();
    scl.set_selection(-1);
    scl.enable_multiple_selection();
    for (const keyed_t& k : keyed) {
        const building_desc_t* d = k.desc;
        const PIXVAL colour = d->get_type() == building_desc_t::city_res   ? color_idx_to_rgb(147)
                              : d->get_type() == building_desc_t::city_com ? color_idx_to_rgb(136)
                                                                           : gui_theme_t::gui_color_text;
        scl.new_component<gui_scrolled_list_t::const_text_scrollitem_t>(k.name, colour);
        // Keeps the chosen building selected across a new filter or order. If it has been filtered
        // out, the selection stays at -1 and change_item_info disarms the tool.
        if (d == desc) scl.set_selection(scl.get_count() - 1);
    }
    scl.set_max_width(m_width(15));
    // The new rows get their places.
    scl.reset_container_size();
    // Recomputes the minimum window size, too: a second pass would lay 2,000 rows out again.
    change_item_info(scl.get_selection());
}

void citybuilding_edit_frame_t::change_item_info(sint32 entry) {
    tool_build_house_t& tool = get_tool();
    if (entry >= 0 && (uint32)entry < building_list.get_count()) {
        const building_desc_t* chosen = building_list[(uint32)entry];
        // Opening a new description also rebuilds the rotation choice, so it is skipped when only
        // the rotation or the set of selected rows has changed.
        if (chosen != desc) {
            buf.clear();
            desc = chosen;
            if (const char* kind = kind_text(desc)) buf.append(translator::translate(kind));
            append_house_details(desc);
            offer_rotations(desc, true);
            reset_min_windowsize();
        }
        const int rotation = get_rotation();
        // Automatic and random rotation have no single picture, so rotation 0 is shown for them.
        building_image.init(desc, rotation >= gui_rotation_item_t::automatic ? 0 : rotation);

        // The tool gets all selected rows, while the description, the picture and the parameter's
        // name come from the one entry passed in.
        vector_tpl<const building_desc_t*> chosen_list;
        for (sint32 i : scl.get_selections()) {
            if (i >= 0 && (uint32)i < building_list.get_count()) chosen_list.append(building_list[(uint32)i]);
        }
        tool.set_buildings(chosen_list);

        // A fixed rotation becomes its digit: rotation 2 gives '2', and with climates respected a
        // house named Villa gives "02Villa". This needs rotations below 10 to stay a single digit.
        const char rot = rotation == gui_rotation_item_t::automatic ? 'A'
                         : rotation == gui_rotation_item_t::random  ? '#'
                                                                    : (char)('0' + rotation);
        param_str.clear();
        param_str.printf("%i%c%s", bt_climates.pressed ? 1 : 0, rot, desc->get_name());
        tool.set_default_param(param_str);
        if (karte_t::world) karte_t::world->set_tool(&tool, player);
    } else {
        // Forgetting the building makes a later choice of the same one count as new, so its
        // description and rotations are built again.
        desc = nullptr;
        disarm(&tool);
        building_image.init(nullptr, 0);
        offer_random_rotation();
    }
    info_text.recalc_size();
    reset_min_windowsize();
}
