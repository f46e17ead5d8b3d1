// The minimap window, restored with the saved windows.
// For now a titled frame; its contents come with "Minimap and map editor dialogs I".
#pragma once

#include "gui/gui_frame.h"
#include "gui/jorwin.h"

class map_frame_t : public gui_frame_t {
public:
    map_frame_t();
    uint32 get_rdwr_id() override { return magic_reliefmap; }
};
