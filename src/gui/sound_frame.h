// The sound settings.
// For now a titled frame; its contents come with "Settings, options and help dialogs I".
#pragma once

#include "gui/gui_frame.h"

class sound_frame_t : public gui_frame_t {
public:
    sound_frame_t();
};
