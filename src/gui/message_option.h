// The message options, restored with the saved windows.
// For now a titled frame; its contents come with "List windows I".
#pragma once

#include "gui/gui_frame.h"
#include "gui/jorwin.h"

class message_option_t : public gui_frame_t {
public:
    message_option_t();
    uint32 get_rdwr_id() override { return magic_message_options; }
};
