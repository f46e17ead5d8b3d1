// The schedule editor of a line, restored with the saved windows.
// For now a titled frame; its contents come with "Vehicle management windows I".
#pragma once

#include "gui/gui_frame.h"
#include "linehandle_t.h"
#include "gui/jorwin.h"

class player_t;

class line_management_gui_t : public gui_frame_t {
public:
    line_management_gui_t(linehandle_t line, player_t* player);
    uint32 get_rdwr_id() override { return magic_line_schedule_rdwr_dummy; }
    // Its object is not saved yet: a restored window closes itself.
    void rdwr(loadsave_t* file) override;
    linehandle_t get_line() const { return line; }

private:
    linehandle_t line;
    player_t* player;
};
