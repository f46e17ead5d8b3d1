// The game settings editor on the world's settings.
// For now a titled frame; its contents come with "Settings, options and help dialogs I".
#pragma once

#include "gui/gui_frame.h"

class settings_t;

class settings_frame_t : public gui_frame_t {
public:
    explicit settings_frame_t(settings_t* settings);

    settings_t* get_settings() const { return settings; }

private:
    settings_t* settings;
};
