/*
 * Shows a traffic light's timing and open directions and sends edits as tool commands instead of
 * writing to the light. A command's text holds the position, a number for the kind of change and
 * the new value. The boxes are then read back from the light, so they follow its state and not the
 * click.
 */
#include "gui/trafficlight_info.h"

#include "gui/components/gui_empty.h"
#include "jortool_change_traffic_light.h"
#include "obj/roadsign.h"
#include "utils/cbuffer.h"

trafficlight_info_t::trafficlight_info_t(roadsign_t* sign) : obj_infowin_t(sign), roadsign(sign) {
    // The table fills row by row: the three number fields take the first row, then each direction
    // adds its two boxes and an empty cell, which makes five rows.
    add_table(3, 5);
    for (gui_numberinput_t* field : {&ns, &ow, &offset}) {
        field->init(1, 1, 255, gui_numberinput_t::AUTOLINEAR, false);
        field->add_listener(this);
        add_component(field);
    }
    static const char* const names[4] = {"nord", "ost", "sued", "west"};
    for (int i = 0; i < 4; i++) {
        direction_buttons[i].init(button_t::square_state, names[i]);
        direction_buttons[i + 4].init(button_t::square_state, nullptr);
        direction_buttons[i].add_listener(this);
        direction_buttons[i + 4].add_listener(this);
        add_component(&direction_buttons[i]);
        add_component(&direction_buttons[i + 4]);
        new_component<gui_empty_t>();
    }
    end_table();
    update_data();
    recalc_size();
}

bool trafficlight_info_t::action_triggered(gui_action_creator_t* comp, value_t v) {
    const char* pos = roadsign->get_pos().get_str();
    cbuffer_t param;
    if (comp == &ns) {
        param.printf("%s,1,%i", pos, (int)v.i);
    } else if (comp == &ow) {
        param.printf("%s,0,%i", pos, (int)v.i);
    } else if (comp == &offset) {
        param.printf("%s,2,%i", pos, (int)v.i);
    } else {
        for (int k = 0; k < 8; k++) {
            if (comp != &direction_buttons[k]) continue;
            // The whole mask is sent, not just the changed bit: with directions 5, box 1 sends 5 ^
            // 2 = 7.
            param.printf("%s,3,%i", pos, (int)(roadsign->get_open_direction() ^ (1u << k)));
        }
    }
    // Nothing is sent for a component that matches no field or box.
    if (param.len() == 0) return true;
    send_tool(tool_change_traffic_light_t::ID, param.get_str());
    // The boxes always show the light's state: in a local game the command already ran.
    for (int k = 0; k < 8; k++) direction_buttons[k].pressed = (roadsign->get_open_direction() >> k) & 1;
    return true;
}

void trafficlight_info_t::update_data() {
    ns.set_value(roadsign->get_ticks_ns());
    ow.set_value(roadsign->get_ticks_ow());
    offset.set_value(roadsign->get_ticks_offset());
    for (int k = 0; k < 8; k++) direction_buttons[k].pressed = (roadsign->get_open_direction() >> k) & 1;
}
