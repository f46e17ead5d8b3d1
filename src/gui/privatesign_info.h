// The window of a private-way sign: one check box per company slot 0 to 14 for the companies
// that may use the way. The owner's click sends the changed byte of the permission mask.
#pragma once

#include "gui/components/action_listener.h"
#include "gui/components/gui_button.h"
#include "gui/obj_info.h"

class roadsign_t;

class privatesign_info_t : public obj_infowin_t, public action_listener_t {
public:
    explicit privatesign_info_t(roadsign_t* sign);

    const char* get_help_filename() const override { return "privatesign_info.txt"; }
    // A company's box clicked by the sign's owner: sends the mask byte with that bit inverted
    // and shows the new state at once; clicks by other companies do nothing.
    bool action_triggered(gui_action_creator_t* comp, value_t v) override;
    // The boxes from the sign's permission mask.
    void update_data();
    const button_t& get_player_button(int n) const { return players[n]; }

    static constexpr int SLOTS = 15;

private:
    roadsign_t* sign;
    button_t players[SLOTS];
};
