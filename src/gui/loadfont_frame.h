// The font choice, restored with the saved windows.
// For now a titled frame; its contents come with "Settings, options and help dialogs I".
#pragma once

#include "gui/gui_frame.h"
#include "gui/jorwin.h"

class loadfont_frame_t : public gui_frame_t {
public:
    loadfont_frame_t();
    uint32 get_rdwr_id() override { return magic_font; }
};
