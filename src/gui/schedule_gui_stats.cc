/*
 * Shows the working copy as rows and marks its tiles on the map. Each draw runs update_schedule,
 * which compares the copy with last_schedule, moves the active row or rebuilds all rows, and then
 * renews the marks. A click goes from the row through action_triggered to the editor, which
 * changes the schedule; the rows follow at the next draw. Marks are found through the schedule's
 * present entries, so they must be taken off before entries are removed or replaced.
 */
#include "gui/schedule_gui_stats.h"

#include "boden/grund.h"
#include "dataobj/environment.h"
#include "dataobj/schedule.h"
#include "dataobj/translator.h"
#include "gui/components/gui_textarea.h"
#include "gui/schedule_stop_row.h"
#include "jortool.h"
#include "jorworld.h"
#include "obj/zeiger.h"

// Static, so it outlives the text areas that are given its address.
cbuffer_t schedule_gui_stats_t::buf;

schedule_gui_stats_t::schedule_gui_stats_t() {
    set_table_layout(1, 0);
    current_stop_mark = new zeiger_t(koord3d::invalid, nullptr);
    const uint32 add = tool_t::TOOL_SCHEDULE_ADD;
    if (add < tool_t::general_tool.get_count() && tool_t::general_tool[add]) {
        current_stop_mark->set_image(tool_t::general_tool[add]->cursor);
    }
    empty_message = "Please click on the map to add\nwaypoints or stops to this\nschedule.";
}

schedule_gui_stats_t::~schedule_gui_stats_t() {
    // The marker must not stay in a ground's object list once it is gone.
    if (karte_t* welt = karte_t::world) {
        if (grund_t* gr = welt->lookup(current_stop_mark->get_pos())) gr->obj_remove(current_stop_mark);
    }
    delete current_stop_mark;
    delete last_schedule;
}

void schedule_gui_stats_t::highlight_schedule(bool marking) {
    // With visualize_schedule off, a call with true becomes one with false, so the regular updates
    // also clear marks set earlier.
    marking &= env_t::visualize_schedule;
    karte_t* welt = karte_t::world;
    if (!welt || !schedule) return;
    for (const schedule_entry_t& e : schedule->get_entries()) {
        grund_t* gr = welt->lookup(e.pos);
        if (!gr) continue;
        for (uint8 n = 0; n < gr->get_top(); n++) {
            obj_t* obj = gr->obj_bei(n);
            if (!obj || obj == current_stop_mark) continue;
            // Vehicles are left out because they move on to tiles where this loop would not find
            // them again. Clearing makes no such exception.
            if (marking && !obj->get_flag(obj_t::is_vehicle)) {
                obj->set_flag(obj_t::highlight);
            } else if (!marking) {
                obj->clear_flag(obj_t::highlight);
            }
        }
        gr->set_flag(grund_t::dirty);
        if (gr->is_water() || gr->ist_natur()) {
            if (marking) {
                gr->set_flag(grund_t::marked);
            } else {
                gr->clear_flag(grund_t::marked);
            }
        }
    }
    // The marker's ground is found by its position, so it has to leave that ground before set_pos
    // changes the position.
    if (grund_t* gr = welt->lookup(current_stop_mark->get_pos())) {
        current_stop_mark->mark_image_dirty(current_stop_mark->get_image(), 0);
        gr->obj_remove(current_stop_mark);
        gr->set_flag(grund_t::dirty);
    }
    current_stop_mark->set_pos(koord3d::invalid);
    // An empty schedule fails this test (0 < 0), and the marker stays at the invalid position.
    if (marking && schedule->get_current_stop() < schedule->get_count()) {
        const koord3d pos = schedule->get_current_entry().pos;
        current_stop_mark->set_pos(pos);
        if (grund_t* gr = welt->lookup(pos)) {
            gr->obj_add(current_stop_mark);
            current_stop_mark->set_flag(obj_t::dirty);
            gr->set_flag(grund_t::dirty);
        }
    }
    current_stop_mark->clear_flag(obj_t::highlight);
}

void schedule_gui_stats_t::update_schedule() {
    if (!schedule) return;
    const uint8 count = schedule->get_count();
    bool same = last_schedule && last_schedule->get_count() == count;
    for (uint8 i = 0; same && i < count; i++) same = last_schedule->get_entry(i) == schedule->get_entry(i);
    if (same) {
        if (count > 0) {
            const uint8 old = last_schedule->get_current_stop();
            // Old row first: if old and now are the same row, it ends up active.
            if (old < entries.get_count()) entries[old]->set_active(false);
            const uint8 now = schedule->get_current_stop();
            if (now < entries.get_count()) entries[now]->set_active(true);
            last_schedule->set_current_stop(now);
        }
        highlight_schedule(true);
        return;
    }
    remove_all();
    // entries only points at the container's rows, so both are emptied together.
    entries.clear();
    buf.clear();
    buf.append(translator::translate(empty_message));
    if (count == 0) {
        new_component<gui_textarea_t>(&buf);
    } else {
        for (uint8 i = 0; i < count; i++) {
            gui_schedule_entry_t* row =
                new_component<gui_schedule_entry_t>(player, schedule->get_entry(i), i);
            row->add_listener(this);
            entries.append(row);
        }
        const uint8 now = schedule->get_current_stop();
        if (now < entries.get_count()) entries[now]->set_active(true);
    }
    // A copy is kept, not the pointer, because the schedule is edited in place and would always
    // equal itself.
    if (last_schedule) {
        last_schedule->copy_from(schedule);
    } else {
        last_schedule = schedule->copy();
    }
    set_size(get_min_size());
    highlight_schedule(true);
}

void schedule_gui_stats_t::draw(scr_coord offset) {
    update_schedule();
    gui_aligned_container_t::draw(offset);
}

bool schedule_gui_stats_t::action_triggered(gui_action_creator_t*, value_t v) {
    call_listeners(v);
    return true;
}
