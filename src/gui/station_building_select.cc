/*
 * Pairs a picture with a button for each layout and turns a click on either into a ready station
 * tool. Both kinds of click meet in action_triggered, which finds the rotation and hands it to
 * choose. get_rotation_count bounds the loops and lookups, because pictures beyond it stay null
 * and buttons beyond it are never initialised.
 */
#include "gui/station_building_select.h"

#include "dataobj/translator.h"
#include "descriptor/building_desc.h"
#include "display/stretch.h"
#include "gui/components/gui_building.h"
#include "gui/components/gui_label_buf.h"
#include "gui/jorwin.h"
#include "jortool_build_station.h"
#include "jorworld.h"
#include "utils/cbuffer.h"

namespace {

// The buttons' texts by layout: the side the building faces.
const char label_text[4][64] = {"sued", "ost", "nord", "west"};

} // namespace

station_building_select_t::station_building_select_t(const building_desc_t* desc)
    : gui_frame_t(translator::translate("Choose direction")), desc(desc) {
    set_table_layout(1, 0);
    set_alignment(ALIGN_CENTER_H);
    gui_label_buf_t* size = new_component<gui_label_buf_t>();
    const koord tiles = desc->get_size(0);
    size->buf().printf(translator::safe_format("Width = %d, Height = %d"), (int)tiles.x, (int)tiles.y);
    size->update();
    add_table(2, 2);
    for (int i = 0; i < get_rotation_count(); i++) {
        add_table(1, 0)->set_alignment(ALIGN_CENTER_H);
        pictures[i] = new_component<gui_building_t>(desc, i);
        pictures[i]->add_listener(this);
        actionbutton[i].init(button_t::type(button_t::roundbox | button_t::flexible),
                             translator::translate(label_text[i]));
        actionbutton[i].add_listener(this);
        add_component(&actionbutton[i]);
        end_table();
    }
    end_table();
    reset_min_windowsize();
    set_windowsize(get_min_windowsize());
}

int station_building_select_t::get_rotation_count() const {
    // The arrays have four places, so a building with 8 layouts offers rotations 0 to 3 and one
    // with 2 layouts offers 0 and 1.
    return desc->get_all_layouts() < 4 ? desc->get_all_layouts() : 4;
}

button_t* station_building_select_t::get_button(int rotation) {
    return rotation >= 0 && rotation < get_rotation_count() ? &actionbutton[rotation] : nullptr;
}

gui_building_t* station_building_select_t::get_picture(int rotation) {
    return rotation >= 0 && rotation < get_rotation_count() ? pictures[rotation] : nullptr;
}

tool_build_station_t& station_building_select_t::get_tool() {
    static tool_build_station_t tool;
    return tool;
}

bool station_building_select_t::action_triggered(gui_action_creator_t* comp, value_t v) {
    for (int i = 0; i < get_rotation_count(); i++) {
        if (comp == &actionbutton[i] || (comp == pictures[i] && v.i == i)) {
            choose(i);
            // The window may be destroyed by now, so the loop has to end without testing its
            // condition again, which would read desc.
            break;
        }
    }
    return true;
}

void station_building_select_t::choose(int rotation) {
    karte_t* welt = karte_t::world;
    if (rotation < 0 || rotation >= get_rotation_count() || !welt) return;
    tool_build_station_t& tool = get_tool();
    if (desc->get_builder()) tool.copy_settings_from(*desc->get_builder());
    // Static, so that the text outlives this window; cleared because it still holds the previous
    // choice. A building named dock with rotation 2 gives "dock,2".
    static cbuffer_t default_str;
    default_str.clear();
    default_str.printf("%s,%i", desc->get_name(), rotation);
    tool.set_default_param(default_str);
    welt->set_tool(&tool, welt->get_active_player());
    // Must stay the last step, as no member may be used once the window is destroyed.
    destroy_win(this);
}
