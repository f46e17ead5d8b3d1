/*
 * Lists the registered trees and turns the selected row into a ready planting tool. fill_list
 * sorts the trees, builds one row for each and ends in change_item_info, which describes the
 * chosen tree, writes the tool's parameter and hands the tool to the world. The tool and its
 * parameter are static and shared by all dialogs, so a new dialog first clears what an earlier one
 * left.
 */
#include "gui/baum_edit.h"

#include <algorithm>
#include <cstring>

#include "dataobj/translator.h"
#include "descriptor/ground_desc.h"
#include "descriptor/tree_desc.h"
#include "gui/gui_theme.h"
#include "jortool_plant_tree.h"
#include "jorworld.h"
#include "obj/baum.h"

cbuffer_t baum_edit_frame_t::param_str;

namespace {

// Translated names, equal ones by object name.
bool compare_tree_desc(const tree_desc_t* a, const tree_desc_t* b) {
    const int diff = strcmp(translator::translate(a->get_name()), translator::translate(b->get_name()));
    return diff != 0 ? diff < 0 : strcmp(a->get_name(), b->get_name()) < 0;
}

} // namespace

tool_plant_tree_t& baum_edit_frame_t::get_tool() {
    static tool_plant_tree_t tool;
    return tool;
}

baum_edit_frame_t::baum_edit_frame_t(player_t* player)
    : extend_edit_gui_t(translator::translate("baum builder"), player) {
    // The inherited timeline button serves as the random age choice here: fill_list filters by no
    // date, and change_item_info writes the button's state as the parameter's second digit.
    bt_timeline.set_text("Random age");
    bt_obsolete.set_visible(false);
    get_tool().set_default_param(nullptr);
    fill_list(is_show_trans_name);
    cont_left.add_component(&tree_image);
    building_image.set_visible(false);
    reset_min_windowsize();
    set_windowsize(get_min_windowsize());
}

void baum_edit_frame_t::fill_list(bool translate) {
    tree_list.clear();
    for (const tree_desc_t* d : baum_t::get_tree_list()) {
        if (!d) continue;
        tree_list.append(d);
    }
    // Stable: equal entries keep the registry's order.
    std::stable_sort(tree_list.begin(), tree_list.end(), compare_tree_desc);
    scl.clear_elements();
    scl.set_selection(-1);
    for (const tree_desc_t* d : tree_list) {
        scl.new_component<gui_scrolled_list_t::const_text_scrollitem_t>(
            translate ? translator::translate(d->get_name()) : d->get_name(), gui_theme_t::gui_color_text);
        // Rows are rebuilt from scratch, so the earlier choice is found again by its descriptor,
        // not by its row number, which a new order may change.
        if (d == desc) scl.set_selection(scl.get_count() - 1);
    }
    scl.set_max_width(m_width(15));
    // The new rows get their places.
    scl.reset_container_size();
    change_item_info(scl.get_selection());
}

void baum_edit_frame_t::change_item_info(sint32 entry) {
    buf.clear();
    if (entry >= 0 && (uint32)entry < tree_list.get_count()) {
        desc = tree_list[(uint32)entry];
        buf.append(translator::translate(desc->get_name()));
        buf.append("\n\n");
        buf.append(translator::translate("allowed climates:\n"));
        const uint16 climates = desc->get_allowed_climate_bits();
        for (uint8 i = 0; i < 8; i++) {
            // Bit i stands for climate i: a mask of 6 lists climates 1 and 2.
            if (climates & (1u << i)) {
                buf.append(" - ");
                buf.append(translator::translate(ground_desc_t::get_climate_name_from_bit(i)));
                buf.append("\n");
            }
        }
        if (climates == 0) {
            buf.append(translator::translate("None"));
            buf.append("\n");
        }
        buf.printf("\n%s %i\n", translator::translate("Seasons"), (int)desc->get_seasons());
        const char* author = desc->get_copyright();
        if (author && *author) {
            buf.append("\n");
            buf.printf(translator::safe_format("Constructed by %s"), author);
            buf.append("\n");
        }
        tree_image.set_image(desc->get_image_id(0, 3), true);
        param_str.clear();
        // With climates ignored and random age off, a tree named Oak gives "10,Oak". The object
        // name is used, not the translated one, so the parameter does not depend on the language.
        param_str.printf("%i%i,%s", bt_climates.pressed ? 1 : 0, bt_timeline.pressed ? 1 : 0,
                         desc->get_name());
        tool_plant_tree_t& tool = get_tool();
        tool.set_default_param(param_str);
        // The cursor is borrowed from the general planting tool, which may not exist; the dialog's
        // tool then keeps the cursor it has.
        if (tool_t::general_tool.get_count() > tool_t::TOOL_PLANT_TREE &&
            tool_t::general_tool[tool_t::TOOL_PLANT_TREE])
            tool.cursor = tool_t::general_tool[tool_t::TOOL_PLANT_TREE]->cursor;
        if (karte_t::world) karte_t::world->set_tool(&tool, player);
    } else if (disarm(&get_tool())) {
        desc = nullptr;
        tree_image.set_image(IMG_EMPTY, true);
    }
    info_text.recalc_size();
    reset_min_windowsize();
}
