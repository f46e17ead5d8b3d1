// A company's line management window. So far it keeps the line it shows and the tab of that
// line's type; the line list, the tabs and the line details build on this class.
#pragma once

#include "gui/gui_frame.h"
#include "jorline.h"
#include "linehandle_t.h"

class player_t;

class schedule_list_gui_t : public gui_frame_t {
public:
    explicit schedule_list_gui_t(player_t* player);

    // Shows the line, switching to the tab of its type (null: nothing selected).
    void show_lineinfo(linehandle_t line);
    linehandle_t get_line() const { return line; }
    // The line type whose tab is shown; line (all types) until a line was shown.
    jorline_t::linetype get_tab() const { return tab; }
    player_t* get_player() const { return player; }
    // The block of line management windows plus the company number.
    uint32 get_rdwr_id() override;
    // Nothing is saved; a restored window without its company closes itself.
    void rdwr(loadsave_t* file) override;

private:
    player_t* player;
    linehandle_t line;
    jorline_t::linetype tab = jorline_t::line;
};
