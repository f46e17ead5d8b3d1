// The schedule editor of a line: the schedule editor without the line row, editing a copy of
// the line's schedule; closing hands the result to the line (and so to its convoys) as one
// line command. A window whose line was deleted closes at its next event without a commit.
#pragma once

#include "gui/schedule_gui.h"
#include "linehandle_t.h"

class player_t;

class line_management_gui_t : public schedule_gui_t {
public:
    // A null line leaves the window empty until rdwr binds it.
    line_management_gui_t(linehandle_t line, player_t* player);
    ~line_management_gui_t() override;
    uint32 get_rdwr_id() override { return magic_line_schedule_rdwr_dummy; }
    // Restores only while the line's schedule still matches the stored one.
    void rdwr(loadsave_t* file) override;
    bool infowin_event(const event_t* ev) override;
    linehandle_t get_line() const { return line; }

private:
    linehandle_t line;
};
