// The options menu: eleven buttons that open the language, player, colour, display, sound and
// scenario windows, hand loading and saving to their dialog tools, start a new map or quit.
#pragma once

#include "gui/components/action_listener.h"
#include "gui/components/gui_button.h"
#include "gui/gui_frame.h"

class optionen_gui_t : public gui_frame_t, public action_listener_t {
public:
    enum {
        LANGUAGE,
        NEW_MAP,
        PLAYERS,
        LOAD_GAME,
        COLOR,
        SAVE_GAME,
        DISPLAY,
        LOAD_SCENARIO,
        SOUND,
        SCENARIO,
        QUIT,
        BUTTON_COUNT
    };

    optionen_gui_t();
    const char* get_help_filename() const override { return "options.txt"; }
    // Runs the clicked button's row; false for a creator that is none of the buttons.
    bool action_triggered(gui_action_creator_t* comp, value_t v) override;

    button_t& get_button(int i) { return option_buttons[i]; }

private:
    button_t option_buttons[BUTTON_COUNT];
};
