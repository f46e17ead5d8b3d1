// The jump dialog: moves the world view to a map position typed as "x,y". It changes nothing
// in the world and is not kept with games.
#pragma once

#include "dataobj/koord.h"
#include "gui/components/gui_action_creator.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_textinput.h"
#include "gui/gui_frame.h"

class jump_frame_t : public gui_frame_t, public action_listener_t {
public:
    jump_frame_t();

    const char* get_help_filename() const override { return "jump_frame.txt"; }
    // Return in the input or the button: centres the view on the typed tile when it is on the map.
    bool action_triggered(gui_action_creator_t* comp, value_t v) override;

    // Reads "x,y" like two 16-bit numbers; an unreadable number stays 0. False when a number
    // lies outside 16 bits (the text then names no tile).
    static bool parse_position(const char* text, koord& pos);

    gui_textinput_t& get_input() { return input; }
    button_t& get_button() { return jumpbutton; }

private:
    char buf[64];
    gui_textinput_t input;
    button_t jumpbutton;
};
