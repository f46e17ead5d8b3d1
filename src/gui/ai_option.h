// The options window of a computer company, opened from its finance window. For now a titled
// frame in the company's colour; its settings come with the computer-player dialogs.
#pragma once

#include "gui/gui_frame.h"

class player_t;

class ai_option_t : public gui_frame_t {
public:
    explicit ai_option_t(player_t* player);
    player_t* get_player() const { return player; }

private:
    player_t* player;
};
