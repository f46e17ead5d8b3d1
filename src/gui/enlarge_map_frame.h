// The map enlargement dialog.
// For now a titled frame; its contents come with "Game start, file, player, network and scenario dialogs I".
#pragma once

#include "gui/gui_frame.h"

class enlarge_map_frame_t : public gui_frame_t {
public:
    enlarge_map_frame_t();
};
