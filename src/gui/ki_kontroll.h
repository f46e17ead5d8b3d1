// The players window: one row per company slot. For now a bare titled frame that counts the
// refreshes the companies ask for; its rows come with the player dialogs.
#pragma once

#include "gui/gui_frame.h"
#include "gui/jorwin.h"
#include "jortypes.h"

class ki_kontroll_t : public gui_frame_t {
public:
    ki_kontroll_t();
    uint32 get_rdwr_id() override { return magic_ki_kontroll_t; }

    // Refreshes the rows after a company's name, kind or script changed.
    void update_data();
    // How often update_data was called.
    uint32 get_update_count() const { return update_count; }
    // Refreshes the players window when it is open.
    static void update_open_window();

private:
    uint32 update_count = 0;
};
