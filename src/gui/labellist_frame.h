// The label list.
// For now a titled frame; its contents come with "List windows I".
#pragma once

#include "gui/gui_frame.h"

class labellist_frame_t : public gui_frame_t {
public:
    labellist_frame_t();
};
