// The new-world window on a set of game settings (size, cities, factories, start year). Until the
// window toolkit draws its fields it closes itself when opened, keeping the world that runs.
#pragma once

#include "gui/gui_frame.h"

class settings_t;

class welt_gui_t : public gui_frame_t {
public:
    explicit welt_gui_t(settings_t* settings) : settings(settings) {}
    bool infowin_event(const event_t* ev) override;
    settings_t* get_settings() const { return settings; }

private:
    settings_t* settings;
};
