// The schedule editor of a convoy, restored with the saved windows.
// For now a titled frame; its contents come with "Vehicle management windows I".
#pragma once

#include "gui/gui_frame.h"
#include "convoihandle_t.h"
#include "gui/jorwin.h"

class player_t;
class schedule_t;

class schedule_gui_t : public gui_frame_t {
public:
    schedule_gui_t(schedule_t* schedule, player_t* player, convoihandle_t cnv);
    uint32 get_rdwr_id() override { return magic_schedule_rdwr_dummy; }
    // Its object is not saved yet: a restored window closes itself.
    void rdwr(loadsave_t* file) override;
    schedule_t* get_schedule() const { return schedule; }

private:
    schedule_t* schedule;
    player_t* player;
    convoihandle_t cnv;
};
