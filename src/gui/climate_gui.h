// The climate dialog on the world's settings.
// For now a titled frame; its contents come with "Game start, file, player, network and scenario dialogs I".
#pragma once

#include "gui/gui_frame.h"

class settings_t;

class climate_gui_t : public gui_frame_t {
public:
    explicit climate_gui_t(settings_t* settings);

    settings_t* get_settings() const { return settings; }

private:
    settings_t* settings;
};
