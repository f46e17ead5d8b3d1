// The factory list: one row per factory of the world, ordered by one of six criteria in either
// direction (statics kept for the run). Rows rebuild when the number of factories changes and
// rewrite their figures at every drawing.
#pragma once

#include "gui/components/action_listener.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_scrolled_list.h"
#include "gui/factorylist_stats.h"
#include "gui/gui_frame.h"

class factorylist_frame_t : public gui_frame_t, public action_listener_t {
public:
    factorylist_frame_t();

    static const char* sort_text[factorylist::SORT_MODES];

    const char* get_help_filename() const override { return "factorylist_filter.txt"; }
    void draw(scr_coord pos, scr_size size) override;
    bool action_triggered(gui_action_creator_t* comp, value_t extra) override;
    // Rebuilds all rows from the world's factories and sorts them.
    void fill_list();

    const button_t& get_sortedby() const { return sortedby; }
    const button_t& get_sorteddir() const { return sorteddir; }
    gui_scrolled_list_t& get_list() { return scrolly; }

private:
    button_t sortedby;
    button_t sorteddir;
    gui_scrolled_list_t scrolly;
};
