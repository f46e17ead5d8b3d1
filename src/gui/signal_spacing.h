// The sign tool's options for its company: the spacing of signs along a dragged route (1 to
// 50, wrapping), whether signs between are removed and whether other kinds are replaced.
#pragma once

#include "gui/components/action_listener.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_label.h"
#include "gui/components/gui_numberinput.h"
#include "gui/gui_frame.h"

class player_t;
class tool_build_roadsign_t;

class signal_spacing_frame_t : public gui_frame_t, private action_listener_t {
public:
    signal_spacing_frame_t(player_t* player, tool_build_roadsign_t* tool);

    const char* get_help_filename() const override { return "signal_spacing.txt"; }
    bool action_triggered(gui_action_creator_t* comp, value_t extra) override;

    // The values being edited; every new dialog starts from its tool's company values.
    static uint8 signal_spacing;
    static bool remove;
    static bool replace;

    gui_numberinput_t signal_spacing_inp;
    button_t remove_button;
    button_t replace_button;

private:
    player_t* player;
    tool_build_roadsign_t* tool;
    gui_label_t signal_label;
};
