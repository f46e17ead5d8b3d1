// The stop list of the schedule editors: one row per entry of the working copy, the current one
// active, and the schedule's tiles marked on the map. Rows are rebuilt only when an entry
// differs from the last build; a change of the current entry only moves the active row.
#pragma once

#include "gui/components/action_listener.h"
#include "gui/components/gui_action_creator.h"
#include "gui/components/gui_aligned_container.h"
#include "tpl/vector_tpl.h"
#include "utils/cbuffer.h"

class gui_schedule_entry_t;
class player_t;
class schedule_t;
class zeiger_t;

class schedule_gui_stats_t : public gui_aligned_container_t,
                             public action_listener_t,
                             public gui_action_creator_t {
public:
    schedule_gui_stats_t();
    ~schedule_gui_stats_t() override;

    // The editor binds its working copy (not owned) and company.
    void set_schedule(schedule_t* s) { schedule = s; }
    void set_player(player_t* p) { player = p; }

    // Brings the rows and the marks up to date with the working copy.
    void update_schedule();
    // Marks the schedule's tiles and puts the marker on the current entry, or removes both.
    void highlight_schedule(bool marking);

    uint32 get_row_count() const { return entries.get_count(); }
    const gui_schedule_entry_t* get_row(uint32 i) const { return entries[i]; }
    const zeiger_t* get_marker() const { return current_stop_mark; }

    void draw(scr_coord offset) override;
    // Passes a row's entry number on to the editor.
    bool action_triggered(gui_action_creator_t* comp, value_t v) override;

private:
    static cbuffer_t buf;
    vector_tpl<gui_schedule_entry_t*> entries;
    schedule_t* last_schedule = nullptr;
    zeiger_t* current_stop_mark;
    const char* empty_message;
    schedule_t* schedule = nullptr;
    player_t* player = nullptr;
};
