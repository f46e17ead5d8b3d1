// The jump dialog.
// For now a titled frame; its contents come with "Minimap and map editor dialogs I".
#pragma once

#include "gui/gui_frame.h"

class jump_frame_t : public gui_frame_t {
public:
    jump_frame_t();
};
