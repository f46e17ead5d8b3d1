// The savegame file dialog, loading or saving.
// For now a titled frame; its contents come with "Game start, file, player, network and scenario dialogs I".
#pragma once

#include "gui/gui_frame.h"

class loadsave_frame_t : public gui_frame_t {
public:
    // Loading when load is true, else saving.
    explicit loadsave_frame_t(bool load);

    bool is_loading() const { return load; }

private:
    bool load;
};
