// The stop list of a company.
// For now a titled frame; its contents come with "List windows I".
#pragma once

#include "gui/gui_frame.h"

class player_t;

class halt_list_frame_t : public gui_frame_t {
public:
    explicit halt_list_frame_t(player_t* player);

    player_t* get_player() const { return player; }

private:
    player_t* player;
};
