// The display settings.
// For now a titled frame; its contents come with "Settings, options and help dialogs I".
#pragma once

#include "gui/gui_frame.h"

class color_gui_t : public gui_frame_t {
public:
    color_gui_t();
};
