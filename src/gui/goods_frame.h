// The goods list window, restored with the saved windows.
// For now a titled frame; its contents come with "Information windows I".
#pragma once

#include "gui/gui_frame.h"
#include "gui/jorwin.h"

class goods_frame_t : public gui_frame_t {
public:
    goods_frame_t();
    uint32 get_rdwr_id() override { return magic_goodslist; }
};
