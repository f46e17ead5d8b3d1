/*
 * Edits a schedule's entries, finds the stops around the current one and moves the whole to and
 * from a stream. New entries must pass the count limit and then is_stop_allowed(), which judges
 * the tile by the waytype of the concrete schedule kind. The current entry is a plain index, so
 * inserting, removing, cleaning up and copying also shift or cut it to stay below the count.
 * Lookups wrap past the end because the list is a cycle.
 */
#include "dataobj/schedule.h"

#include "boden/grund.h"
#include "dataobj/loadsave.h"
#include "descriptor/building_desc.h"
#include "descriptor/building_tile_desc.h"
#include "gui/jorwin.h"
#include "gui/messagebox.h"
#include "jordebug.h"
#include "jorhalt.h"
#include "jorworld.h"
#include "obj/gebaeude.h"

const schedule_entry_t schedule_t::dummy_entry;

void schedule_t::news(const char* text) {
    create_win(new news_img(text), w_time_delete, magic_none);
}

bool schedule_t::is_stop_allowed(const grund_t* gr) const {
    if (!gr) return false;
    const waytype_t wt = get_waytype();
    // Without a way of the schedule's own waytype a tile can still qualify: for aircraft when no
    // stop is bound there, for ships when it is water, for trams when it carries ordinary track.
    if (!gr->hat_weg(wt)) {
        if (wt == air_wt) return !gr->get_halt().is_bound();
        if (wt == water_wt) return gr->is_water();
        if (wt == tram_wt) return gr->hat_weg(track_wt);
        return false;
    }
    // Depots are buildings whose kind names the waytype they serve.
    for (uint8 i = 0; i < gr->get_top(); i++) {
        const obj_t* o = gr->obj_bei(i);
        if (!o || o->get_typ() != obj_t::gebaeude) continue;
        const gebaeude_t* gb = static_cast<const gebaeude_t*>(o);
        const building_desc_t* desc = gb->get_tile() ? gb->get_tile()->get_desc() : nullptr;
        // The first depot found settles the question even though the way matches: on a tile with
        // both road and track, a track depot refuses a truck schedule.
        if (desc && desc->get_type() == building_desc_t::depot) return (waytype_t)desc->get_extra() == wt;
    }
    return true;
}

bool schedule_t::insert(const grund_t* gr, uint8 minimum_loading, uint8 waiting_time_shift,
                        uint8 coupling_point) {
    if (entries.get_count() >= MAX_ENTRIES) {
        news("Maximum 254 stops\nin a schedule!\n");
        return false;
    }
    if (!is_stop_allowed(gr)) {
        news(get_error_msg());
        return false;
    }
    schedule_entry_t e;
    e.pos = gr->get_pos();
    e.minimum_loading = minimum_loading;
    e.waiting_time_shift = (sint8)waiting_time_shift;
    e.coupling_point = coupling_point;
    entries.insert_at(current_stop < entries.get_count() ? current_stop : entries.get_count(), e);
    // The entry that was current stays current, one place further on: with A B C and B current,
    // inserting X gives A X B C and index 2. In a schedule that was empty the index is held at 0.
    const uint32 next = (uint32)current_stop + 1;
    current_stop = (uint8)(next < entries.get_count() ? next : entries.get_count() - 1u);
    return true;
}

bool schedule_t::append(const grund_t* gr, uint8 minimum_loading, uint8 waiting_time_shift,
                        uint8 coupling_point) {
    if (entries.get_count() >= MAX_ENTRIES) {
        news("Maximum 254 stops\nin a schedule!\n");
        return false;
    }
    if (!is_stop_allowed(gr)) {
        if (gr) {
            const koord3d p = gr->get_pos();
            dbg->message("schedule_t::append()", "forbidden stop at %i,%i,%i", p.x, p.y, p.z);
        }
        news(get_error_msg());
        return false;
    }
    schedule_entry_t e;
    e.pos = gr->get_pos();
    e.minimum_loading = minimum_loading;
    e.waiting_time_shift = (sint8)waiting_time_shift;
    e.coupling_point = coupling_point;
    entries.append(e, 4);
    return true;
}

bool schedule_t::remove() {
    if (current_stop >= entries.get_count()) {
        make_current_stop_valid();
        return false;
    }
    entries.remove_at(current_stop);
    // The follower has slid into this index, so only removing the last entry needs a correction:
    // index 2 of 3 entries becomes 1.
    make_current_stop_valid();
    return true;
}

void schedule_t::cleanup() {
    // A single entry repeats nothing (comparing it with itself would empty the schedule).
    if (entries.get_count() < 2) {
        if (!entries.empty() && entries[0].pos == koord3d::invalid) entries.clear();
        make_current_stop_valid();
        return;
    }
    // Starting with the last entry makes the comparison cyclic: in A B A the first A is dropped
    // and B A remains.
    koord3d previous = entries[entries.get_count() - 1u].pos;
    for (uint32 i = 0; i < entries.get_count();) {
        const koord3d p = entries[i].pos;
        // The last entry left stays: a schedule of one stop repeated is that stop, not nothing.
        if (p == koord3d::invalid || (p == previous && entries.get_count() > 1)) {
            entries.remove_at(i);
            // Removing an entry in front of the current one moves that one down a place, so the
            // index follows it. i stays as it is, since the next entry now sits there.
            if (i < current_stop) current_stop--;
            continue;
        }
        previous = p;
        i++;
    }
    make_current_stop_valid();
}

void schedule_t::copy_from(const schedule_t* src) {
    if (!src) {
        dbg->fatal("schedule_t::copy_to()", "cannot copy from NULL");
        return;
    }
    entries.clear();
    for (uint32 i = 0; i < src->entries.get_count(); i++) entries.append(src->entries[i]);
    current_stop = src->current_stop;
    make_current_stop_valid();
    editing_finished = src->editing_finished;
}

const schedule_entry_t& schedule_t::get_next_entry() const {
    if (entries.empty()) return dummy_entry;
    return entries[(current_stop + 1u) % entries.get_count()];
}

halthandle_t schedule_t::get_next_halt(player_t* player, halthandle_t halt) const {
    const uint32 n = entries.get_count();
    if (n < 2) return halthandle_t();
    // Tries each entry but the current one once, in travel order: with 4 entries and current 2
    // these are 3, 0 and 1.
    for (uint32 i = 1; i < n; i++) {
        const halthandle_t h = haltestelle_t::get_halt(entries[(current_stop + i) % n].pos, player);
        if (h.is_bound() && h != halt) return h;
    }
    return halthandle_t();
}

halthandle_t schedule_t::get_prev_halt(player_t* player) const {
    const uint32 n = entries.get_count();
    if (n < 3) return halthandle_t();
    // Stops short of the entry after the current one, which lies n - 1 steps back: with 4 entries
    // and current 1 it tries 0 and 3, not 2. Adding n before subtracting keeps the unsigned index
    // from wrapping below 0.
    for (uint32 i = 1; i <= n - 2; i++) {
        const halthandle_t h = haltestelle_t::get_halt(entries[(current_stop + n - i) % n].pos, player);
        if (h.is_bound()) return h;
    }
    return halthandle_t();
}

void schedule_t::rotate90(sint16 y_size) {
    for (uint32 i = 0; i < entries.get_count(); i++) entries[i].pos.rotate90(y_size);
}

void schedule_t::rdwr(loadsave_t* file) {
    file->start_tag("fahrplan_t");
    make_current_stop_valid();
    uint32 count = entries.get_count();
    if (file->is_version_less(101, 1)) {
        uint32 cs = current_stop;
        file->rdwr_long(cs);
        sint32 stored = (sint32)count;
        // Streams before 86.10 hold the count less one: 3 entries are stored as 2, and an empty
        // schedule as -1, which reads back as 0.
        if (file->is_saving() && file->is_version_less(86, 10)) stored--;
        file->rdwr_long(stored);
        if (file->is_loading()) {
            if (file->is_version_less(86, 10)) stored++;
            count = stored < 0 ? 0 : (uint32)stored;
            current_stop = (uint8)(cs > 255 ? 255 : cs);
            dbg->message("schedule_t::rdwr()", "read schedule %p with %i entries", (void*)this, (int)count);
        }
    } else {
        uint8 cs = current_stop;
        uint8 c = (uint8)count;
        file->rdwr_byte(cs);
        file->rdwr_byte(c);
        if (file->is_loading()) {
            current_stop = cs;
            count = c;
        }
    }
    if (file->is_loading()) {
        entries.clear();
        // Entries past the most a schedule may hold are read and dropped.
        if (count > MAX_ENTRIES) {
            dbg->warning("schedule_t::rdwr()", "%u entries, those past %u dropped", (unsigned)count,
                         (unsigned)MAX_ENTRIES);
        }
    }
    for (uint32 i = 0; i < count; i++) {
        // On loading, fields that an older stream lacks keep the defaults set here.
        schedule_entry_t e;
        if (file->is_saving()) e = entries[i];
        e.pos.rdwr(file);
        if (file->is_version_less(99, 12)) {
            uint32 ml = e.minimum_loading;
            file->rdwr_long(ml);
            e.minimum_loading = (uint8)ml;
        } else {
            file->rdwr_byte(e.minimum_loading);
        }
        if (file->is_version_atleast(99, 18)) file->rdwr_byte(e.waiting_time_shift);
        if (file->get_QELT_version() >= 22) file->rdwr_byte(e.coupling_point);
        if (file->is_loading()) {
            // A failed read ends the loop before the half-read entry is appended, so a damaged
            // count cannot keep it running.
            if (file->is_error()) break;
            if (i < MAX_ENTRIES) entries.append(e, 4);
        }
    }
    if (file->is_loading()) {
        editing_finished = true;
        // An index past the end restarts at the first entry here, unlike in
        // make_current_stop_valid(), which picks the last: 5 with 3 entries becomes 0, not 2.
        if (current_stop >= entries.get_count()) {
            if (!entries.empty()) {
                dbg->error("schedule_t::rdwr()", "current_stop %i >count %i => current_stop = 0",
                           (int)current_stop, (int)entries.get_count());
            }
            current_stop = 0;
        }
    }
    file->end_tag("fahrplan_t");
}
