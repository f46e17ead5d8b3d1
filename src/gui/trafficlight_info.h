// The window of a traffic light: the lengths of both phases, the phase offset, and a grid of
// the directions open in each phase (first column north-south, second east-west). Every change
// is sent as the traffic light command; update_data reads the light back.
#pragma once

#include "gui/components/action_listener.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_numberinput.h"
#include "gui/obj_info.h"

class roadsign_t;

class trafficlight_info_t : public obj_infowin_t, public action_listener_t {
public:
    explicit trafficlight_info_t(roadsign_t* sign);

    const char* get_help_filename() const override { return "trafficlight_info.txt"; }
    // A number field sends its value; direction box k sends the directions with bit k inverted.
    bool action_triggered(gui_action_creator_t* comp, value_t v) override;
    // The fields and boxes from the light.
    void update_data();

    gui_numberinput_t& get_ns() { return ns; }
    gui_numberinput_t& get_ow() { return ow; }
    gui_numberinput_t& get_offset() { return offset; }
    button_t& get_direction(int k) { return direction_buttons[k]; }

private:
    roadsign_t* roadsign;
    gui_numberinput_t ns;
    gui_numberinput_t ow;
    gui_numberinput_t offset;
    button_t direction_buttons[8];
};
