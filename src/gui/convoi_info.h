// The information window of a convoy, restored with the saved windows under the base kind of
// convoy windows; its data is the convoy's place in the world's convoy list. For now a titled
// frame; its contents come with "Vehicle management windows I".
#pragma once

#include "convoihandle_t.h"
#include "gui/gui_frame.h"
#include "gui/jorwin.h"

class convoi_info_t : public gui_frame_t {
public:
    explicit convoi_info_t(convoihandle_t cnv);
    uint32 get_rdwr_id() override { return magic_convoi_info; }
    // Writes the convoy; a restored window whose convoy is gone closes itself.
    void rdwr(loadsave_t* file) override;
    convoihandle_t get_convoy() const { return cnv; }
    // Opens the window of cnv (or raises the open one).
    static void open_for(convoihandle_t cnv);

private:
    convoihandle_t cnv;
};
