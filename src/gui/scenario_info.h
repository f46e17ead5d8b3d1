// The scenario information window, restored with the saved windows.
// For now a titled frame; its contents come with "Game start, file, player, network and scenario dialogs I".
#pragma once

#include "gui/gui_frame.h"
#include "gui/jorwin.h"

class scenario_info_t : public gui_frame_t {
public:
    scenario_info_t();
    uint32 get_rdwr_id() override { return magic_scenario_info; }
};
