// The factory list.
// For now a titled frame; its contents come with "List windows I".
#pragma once

#include "gui/gui_frame.h"

class factorylist_frame_t : public gui_frame_t {
public:
    factorylist_frame_t();
};
