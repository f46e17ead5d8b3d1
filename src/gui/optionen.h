// The options menu.
// For now a titled frame; its contents come with "Settings, options and help dialogs I".
#pragma once

#include "gui/gui_frame.h"

class optionen_gui_t : public gui_frame_t {
public:
    optionen_gui_t();
};
