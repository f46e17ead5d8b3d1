// The scenario chooser: the folders holding "scenario.nut" among the pak set's scenarios (and the
// user's add-on scenarios when add-ons are in use). Choosing one starts it, as a server when ticked.
#pragma once

#include "gui/savegame_frame.h"

class scenario_frame_t : public savegame_frame_t {
public:
    scenario_frame_t();

    const char* get_help_filename() const override { return "scenario.txt"; }
    button_t& get_easy_server() { return easy_server; }

protected:
    // As item_action: this chooser shows no delete buttons.
    bool del_action(const char* fullpath) override { return item_action(fullpath); }
    // True when fullpath holds a readable "scenario.nut".
    bool check_file(const char* fullpath, const char* suffix) override;
    // The folder's name without an extension.
    const char* get_info(const char* fullpath) override;
    // Starts the scenario; the chooser closes whatever the outcome.
    bool item_action(const char* fullpath) override;
    bool takes_typed_name() const override { return false; }

private:
    button_t easy_server;
};
