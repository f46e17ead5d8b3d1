// The start banner: new game, load game, load scenario, join game or quit. Until the window
// toolkit draws its buttons it closes itself when opened, which the start-up takes as "new game".
#pragma once

#include "gui/gui_frame.h"

class banner_t : public gui_frame_t {
public:
    banner_t() = default;
    bool infowin_event(const event_t* ev) override;
};
