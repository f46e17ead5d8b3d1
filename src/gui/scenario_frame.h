// The scenario file dialog.
// For now a titled frame; its contents come with "Game start, file, player, network and scenario dialogs I".
#pragma once

#include "gui/gui_frame.h"

class scenario_frame_t : public gui_frame_t {
public:
    scenario_frame_t();
};
