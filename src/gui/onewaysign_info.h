// The window of a one-way sign at an intersection: two check boxes for the lanes it feeds. A
// click sends the sign command; the boxes follow the sign when the command calls update_data.
#pragma once

#include "gui/components/action_listener.h"
#include "gui/components/gui_button.h"
#include "gui/obj_info.h"

class roadsign_t;

class onewaysign_info_t : public obj_infowin_t, public action_listener_t {
public:
    explicit onewaysign_info_t(roadsign_t* sign);

    const char* get_help_filename() const override { return "onewaysign_info.txt"; }
    // A lane box: sends the lane bits with that lane inverted.
    bool action_triggered(gui_action_creator_t* comp, value_t v) override;
    // The boxes from the sign's lane bits.
    void update_data();
    const button_t& get_direction(int i) const { return direction[i]; }

private:
    roadsign_t* sign;
    button_t direction[2];
};
