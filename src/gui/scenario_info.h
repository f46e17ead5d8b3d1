// The scenario information window, restored with the saved windows.
// For now a titled frame showing the chosen tab's name; its contents come with "Game start, file, player,
// network and scenario dialogs I".
#pragma once

#include <string>

#include "gui/gui_frame.h"
#include "gui/jorwin.h"

class scenario_info_t : public gui_frame_t {
public:
    scenario_info_t();
    uint32 get_rdwr_id() override { return magic_scenario_info; }
    // Switches to the tab named tab ("info", "goal", "rules", "result", "about", "debug");
    // null, empty or unknown names keep the current one.
    void open_tab(const char* tab);
    const char* get_tab() const { return tab_name.c_str(); }

private:
    std::string tab_name = "info";
};
