// The marker list: one row per marker of the world, by name, position or owner, optionally only
// the active company's (statics kept for the run). Rows rebuild when the world's marker count
// differs from the count seen at the last rebuild.
#pragma once

#include "gui/components/action_listener.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_scrolled_list.h"
#include "gui/gui_frame.h"
#include "gui/labellist_stats.h"

class labellist_frame_t : public gui_frame_t, public action_listener_t {
public:
    labellist_frame_t();

    static const char* sort_text[labellist::SORT_MODES];

    // Rebuilds the rows from the world's markers and sorts them.
    void fill_list();
    const char* get_help_filename() const override { return "labellist_filter.txt"; }
    void draw(scr_coord pos, scr_size size) override;
    bool action_triggered(gui_action_creator_t* comp, value_t extra) override;
    // Turns the rows' stored tiles with the map.
    void map_rotate90(sint16 new_ysize) override;

    const button_t& get_sortedby() const { return sortedby; }
    const button_t& get_sorteddir() const { return sorteddir; }
    const button_t& get_filter() const { return filter; }
    gui_scrolled_list_t& get_list() { return scrolly; }

private:
    button_t sortedby;
    button_t sorteddir;
    button_t filter;
    gui_scrolled_list_t scrolly;
    // The world's marker count at the last rebuild: filtered rows make the row count smaller.
    uint32 last_label_count = 0;
};
