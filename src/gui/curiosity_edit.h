// The map editor's attraction dialog.
// For now a titled frame; its contents come with "Minimap and map editor dialogs I".
#pragma once

#include "gui/gui_frame.h"

class player_t;

class curiosity_edit_frame_t : public gui_frame_t {
public:
    explicit curiosity_edit_frame_t(player_t* player);

    player_t* get_player() const { return player; }

private:
    player_t* player;
};
