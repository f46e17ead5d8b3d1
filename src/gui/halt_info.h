// The information window of a stop: its name as the title and what waits there. The text is
// rebuilt when the window is drawn, so it follows the stop without being told.
#pragma once

#include "gui/base_info.h"
#include "halthandle_t.h"

class halt_info_t : public base_infowin_t {
public:
    explicit halt_info_t(halthandle_t halt);

    halthandle_t get_halt() const { return halt; }
    // Takes the stop's current name as the title (after a rename).
    void update_title();
    // Rebuilds the status text from the stop.
    void update_data();
    void draw(scr_coord pos, scr_size size) override;
    // Saved under the base kind of stop windows; the stop is in the data.
    uint32 get_rdwr_id() override;
    // Writes the stop's place; a restored window whose stop is gone closes itself.
    void rdwr(loadsave_t* file) override;

private:
    halthandle_t halt;
    // The title is kept here: the stop's name text goes with its ground.
    char title[128];
};
