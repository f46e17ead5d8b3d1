// The attraction list: one row per attraction of the world with its service indicator, sorted
// by name or passenger level (statics kept for the run). Rows rebuild when the number of
// attractions changes; between rebuilds a drawing only recomputes the indicators.
#pragma once

#include "gui/components/action_listener.h"
#include "gui/components/gui_aligned_container.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_scrolled_list.h"
#include "gui/curiositylist_stats.h"
#include "gui/gui_frame.h"

class curiositylist_frame_t : public gui_frame_t, public action_listener_t {
public:
    curiositylist_frame_t();

    static const char* sort_text[curiositylist::SORT_MODES];

    const char* get_help_filename() const override { return "curiositylist_filter.txt"; }
    // Rebuilds the rows from the world's attractions and sorts them.
    void fill_list();
    void draw(scr_coord pos, scr_size size) override;
    bool action_triggered(gui_action_creator_t* comp, value_t extra) override;

    const button_t& get_sortedby() const { return sortedby; }
    const button_t& get_sorteddir() const { return sorteddir; }
    gui_scrolled_list_t& get_list() { return scrolly; }

private:
    button_t sortedby;
    button_t sorteddir;
    gui_scrolled_list_t scrolly;
    uint32 attraction_count = 0;
};
