// The colour dialog of a company.
// For now a titled frame; its contents come with "Game start, file, player, network and scenario dialogs I".
#pragma once

#include "gui/gui_frame.h"

class player_t;

class farbengui_t : public gui_frame_t {
public:
    explicit farbengui_t(player_t* player);

    player_t* get_player() const { return player; }

private:
    player_t* player;
};
