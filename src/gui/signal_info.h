// The window of a choose signal: one check box for admitting only convoys with a parent convoy.
// A click sends the signal command; the box follows the signal through update_data.
#pragma once

#include "gui/components/action_listener.h"
#include "gui/components/gui_button.h"
#include "gui/obj_info.h"

class signal_t;

class signal_info_t : public obj_infowin_t, public action_listener_t {
public:
    explicit signal_info_t(signal_t* signal);

    const char* get_help_filename() const override { return "signal_info.txt"; }
    // Sends the inverted guide option.
    bool action_triggered(gui_action_creator_t* comp, value_t v) override;
    // The box from the signal's guide option.
    void update_data();
    const button_t& get_button() const { return bt; }

private:
    signal_t* signal;
    button_t bt;
};
