// The options of a computer company: its construction speed and the four transport kinds it
// may build, written straight to the computer player. Not in network games, where the change
// would reach one machine only.
#pragma once

#include "gui/components/action_listener.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_numberinput.h"
#include "gui/gui_frame.h"

class ai_t;
class player_t;

class ai_option_t : public gui_frame_t, public action_listener_t {
public:
    enum { ROAD, RAIL, SHIP, AIR, KINDS };

    explicit ai_option_t(player_t* player);
    const char* get_help_filename() const override { return "players.txt"; }
    // Closes the window when the slot holds another company now.
    bool action_triggered(gui_action_creator_t* comp, value_t v) override;

    player_t* get_player() const { return player; }
    button_t& get_button(int k) { return buttons[k]; }
    gui_numberinput_t& get_speed() { return construction_speed; }

private:
    // The computer player when its slot still holds it, else null.
    ai_t* live_ai() const;

    button_t buttons[KINDS];
    gui_numberinput_t construction_speed;
    player_t* player;
    // The slot, kept apart: player may be gone when it is asked.
    uint8 slot;
    ai_t* ai;
};
