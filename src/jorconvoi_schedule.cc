// The convoy's side of schedules and lines: replacing the schedule, joining and leaving lines
// (mapping the convoy's place onto the line's schedule), registering at stops, and issuing the
// change-convoy command.
#include "boden/grund.h"
#include "dataobj/schedule.h"
#include "gui/jorwin.h"
#include "gui/messagebox.h"
#include "gui/schedule_gui.h"
#include "jorconvoi.h"
#include "jordebug.h"
#include "jordepot.h"
#include "jorhalt.h"
#include "jorline.h"
#include "jortool_change_convoi.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "utils/cbuffer.h"
#include "vehicle/vehicle.h"

namespace {

karte_t* world() {
    return karte_t::world;
}

// An empty schedule of the kind vehicles of that waytype follow; null for none.
schedule_t* new_schedule_for(waytype_t wt) {
    // A way type outside this list gives null, and create_schedule() passes that on to its
    // callers.
    switch (wt) {
    case road_wt:
        return new truck_schedule_t();
    case track_wt:
        return new train_schedule_t();
    case tram_wt:
        return new tram_schedule_t();
    case water_wt:
        return new ship_schedule_t();
    case air_wt:
        return new airplane_schedule_t();
    case monorail_wt:
        return new monorail_schedule_t();
    case maglev_wt:
        return new maglev_schedule_t();
    case narrowgauge_wt:
        return new narrowgauge_schedule_t();
    default:
        return nullptr;
    }
}

} // namespace

schedule_t* convoi_t::create_schedule() {
    // Creates on first use, so callers can ask at any time. The result is null without a front
    // vehicle, whose way type decides the kind.
    if (schedule) return schedule;
    if (!front()) return nullptr;
    schedule = new_schedule_for(front()->get_waytype());
    // A new schedule is marked as finished, because set_schedule() and check_pending_updates()
    // take an unfinished one for being edited.
    if (schedule) schedule->finish_editing();
    return schedule;
}

// On true the convoy owns f and has deleted its previous schedule, unless f was that schedule. On
// false f is neither kept nor deleted and stays with the caller.
bool convoi_t::set_schedule(schedule_t* f) {
    wake_drive_if_asleep();
    if (!f) {
        // Nothing to follow: the convoy keeps the schedule it has.
        dbg->error("convoi_t::set_schedule()", "convoy %d: no schedule given", (int)self.get_id());
        return false;
    }
    if (state == SELF_DESTRUCT) return false;
    dbg->message("convoi_t::set_schedule()", "new=%p, old=%p", (void*)f, (void*)schedule);
    if (f != schedule) {
        bool stops_changed = false;
        if (line.is_bound()) {
            // A convoy stays with its line only while the new schedule matches the line's.
            if (!f->matches(world(), line->get_schedule())) {
                unset_line();
                stops_changed = true;
            }
        } else if (!f->matches(world(), schedule)) {
            // Has to happen before the old schedule is deleted, because the stops to leave are
            // looked up from its entries.
            unregister_stops();
            // Comparing with an empty schedule never matches, but from nothing to nothing no
            // stop has changed and the stops need no rebuild.
            stops_changed = !f->empty() || (schedule && !schedule->empty());
        }
        if (schedule) {
            // An open editor edits the schedule that goes now.
            if (!schedule->is_editing_finished()) destroy_win((ptrdiff_t)schedule);
            delete schedule;
        }
        schedule = f;
        if (stops_changed) {
            // Runs after the swap, so it registers the stops of the new schedule.
            register_stops();
            if (world()) world()->set_schedule_counter();
        }
    }
    check_freight();
    // Outside the depot the convoy goes on through EDIT_SCHEDULE, with no wait left. In the depot
    // it stays INITIAL.
    if (state != INITIAL) state = EDIT_SCHEDULE;
    if (front()) alte_richtung = front()->direction;
    set_wait(0);
    return true;
}

void convoi_t::set_line(linehandle_t new_line) {
    wake_drive_if_asleep();
    if (!new_line.is_bound()) return;
    if (line.is_bound()) {
        unset_line();
    } else {
        // Without a line the convoy is registered at its own stops. It must leave them now, since
        // check_pending_updates() overwrites the schedule that names them.
        unregister_stops();
        if (schedule && !schedule->empty() && world()) world()->set_schedule_counter();
    }
    line_update_pending = new_line;
    // Applied at once if possible. When no schedule can be created, for instance without vehicles,
    // the line stays pending for a later call.
    check_pending_updates();
}

void convoi_t::unset_line() {
    wake_drive_if_asleep();
    if (!line.is_bound()) return;
    dbg->message("convoi_t::unset_line()", "removing old destinations from line=%d, schedule=%p",
                 (int)line.get_id(), (void*)schedule);
    // Only the membership ends: the convoy keeps the schedule copied from the line and can go on
    // following it.
    line->remove_convoy(self);
    line = linehandle_t();
}

// Takes over the line's schedule and looks for the entry in it that best continues the convoy's
// journey. same_destination records whether the convoy may keep its route or has to plan again.
void convoi_t::check_pending_updates() {
    if (!line_update_pending.is_bound()) return;
    wake_drive_if_asleep();
    if (!create_schedule()) return;
    const schedule_t* target = line_update_pending->get_schedule();
    karte_t* w = world();
    uint8 new_current = 0;
    bool same_destination = false;
    koord3d depot_pos = koord3d::invalid;

    if (!target || target->empty() || schedule->empty()) {
        new_current = 0;
    } else {
        uint8 cur = schedule->get_current_stop();
        koord3d current = schedule->get_current_entry().pos;
        // The same position at the same index keeps the convoy's place without a search.
        if (cur < target->get_count() && target->get_entry(cur).pos == current) {
            new_current = cur;
            same_destination = true;
        } else {
            if (w && has_depot(w->lookup(current))) {
                // Heading for a depot: map the entry after it, and keep the depot in front.
                depot_pos = current;
                // Removing the entry shifts the current stop, so index and position are read
                // again.
                schedule->remove();
                cur = schedule->get_current_stop();
                current = schedule->get_current_entry().pos;
            }
            // A schedule of only that depot has nothing left to map.
            const uint32 m = schedule->get_count();
            const uint32 n = target->get_count();
            if (m > 0) {
                // The modulo wraps round the end: with 3 entries and the current one at 2, the
                // next is 0. A short schedule simply repeats.
                const koord3d next = schedule->get_entry((uint8)((cur + 1u) % m)).pos;
                const koord3d next_next = schedule->get_entry((uint8)((cur + 2u) % m)).pos;
                const koord3d third = schedule->get_entry((uint8)((cur + 3u) % m)).pos;
                int best = 0;
                for (uint32 i = 0; i < n; i++) {
                    const bool m0 = matches_halt(current, target->get_entry((uint8)i).pos);
                    const bool m1 = matches_halt(next, target->get_entry((uint8)((i + 1) % n)).pos);
                    const bool m2 = matches_halt(next_next, target->get_entry((uint8)((i + 2) % n)).pos);
                    const bool m3 = matches_halt(third, target->get_entry((uint8)((i + 3) % n)).pos);
                    // The convoy's next four stops are laid against the line from each start i.
                    // Take a convoy on A, B, C heading for A and a line X, A, B, C: i = 1 matches
                    // A, B and C for 3 + 4 + 2 = 9, and the new current stop is 1.
                    const int score = 3 * m0 + 4 * m1 + 2 * m2 + m3;
                    // The strict comparison lets the first of several equal places win.
                    if (score > best) {
                        best = score;
                        // If the current stop is not at i, the convoy heads for the first of the
                        // following stops that matched. With only the next stop matching at i = 2,
                        // the result is entry 3.
                        new_current = (uint8)((i + (m0 ? 0 : m1 ? 1 : m2 ? 2 : 3)) % n);
                    }
                }
                // With no stop in common the convoy starts at the line's own current stop.
                if (best == 0) new_current = target->get_current_stop();
                same_destination = matches_halt(current, target->get_entry(new_current).pos);
            }
        }
    }

    // A convoy that still has a line is not added again; set_line() unbinds the old line first.
    if (!line.is_bound()) line_update_pending->add_convoy(self);
    line = line_update_pending;
    line_update_pending = linehandle_t();

    // Noted before the copy and restored after it, so an open editor stays recognisable.
    const bool editing = !schedule->is_editing_finished();
    if (target) schedule->copy_from(target);
    if (editing) {
        schedule->start_editing();
    } else {
        schedule->finish_editing();
    }
    schedule->set_current_stop(new_current);

    const bool depot_restored = depot_pos != koord3d::invalid;
    if (depot_restored) {
        const grund_t* gr = w ? w->lookup(depot_pos) : nullptr;
        if (gr && schedule->insert(gr, 0, 0, 0)) {
            const uint8 n = schedule->get_count();
            // Steps back one entry to put the depot in front again. Adding n avoids going below
            // zero: with 5 entries 3 becomes 2, and 0 becomes 4.
            schedule->set_current_stop((uint8)((schedule->get_current_stop() + n - 1u) % n));
        }
    }

    if (state != INITIAL) {
        check_freight();
        // An unchanged destination, or a depot put back in front, lets the convoy carry on.
        // Otherwise it has to plan a new route. A loading convoy with the same destination also
        // keeps its wait.
        if (!same_destination && !depot_restored) {
            state = EDIT_SCHEDULE;
            set_wait(0);
        } else if (state != LOADING) {
            set_wait(0);
        }
    }
}

void convoi_t::register_stops() {
    // Convoys made without a handle (loading, tests) register once they have one.
    if (!schedule || !self.is_bound()) return;
    for (uint32 i = 0; i < schedule->get_count(); i++) {
        const halthandle_t h = haltestelle_t::get_halt(schedule->get_entry((uint8)i).pos, owner);
        // Entries that are not stops, such as waypoints, give an unbound handle and are skipped.
        if (h.is_bound()) h->register_convoy(self);
    }
}

void convoi_t::unregister_stops() {
    // Works from the schedule as it is now, so callers run it before replacing that schedule.
    if (!schedule || !self.is_bound()) return;
    for (uint32 i = 0; i < schedule->get_count(); i++) {
        const halthandle_t h = haltestelle_t::get_halt(schedule->get_entry((uint8)i).pos, owner);
        if (h.is_bound()) h->unregister_convoy(self);
    }
}

bool convoi_t::matches_halt(koord3d a, koord3d b) const {
    if (a == b) return true;
    const halthandle_t h = haltestelle_t::get_halt(a, owner);
    // Two different tiles match if they belong to the same stop. The bound test is needed because
    // two tiles without a stop would otherwise compare equal through their empty handles.
    return h.is_bound() && h == haltestelle_t::get_halt(b, owner);
}

void convoi_t::call_convoi_tool(char function, const char* extra) const {
    karte_t* w = world();
    tool_t* tool = create_tool(tool_change_convoi_t::ID);
    if (!w || !tool) {
        delete tool;
        return;
    }
    cbuffer_t buf;
    // The command travels as text: function x for convoy 12 with the extra "abc" becomes
    // "x,12,abc". An empty or null extra adds no comma.
    buf.printf("%c,%u", function, (unsigned)self.get_id());
    if (extra && *extra) buf.printf(",%s", extra);
    tool->set_default_param(buf.get_str());
    w->set_tool(tool, owner);
    delete tool;
}

void convoi_t::open_schedule_window(bool show) {
    wake_drive_if_asleep();
    dbg->message("convoi_t::open_schedule_window()", "Id = %ld, State = %d, Lock = %d", (long)self.get_id(),
                 (int)state, (int)get_wait_lock());
    karte_t* w = world();
    // While a change is under way no second one may start. Only the active player who owns the
    // convoy gets the message.
    if (state == EDIT_SCHEDULE || line_update_pending.is_bound()) {
        if (show && w && owner == w->get_active_player()) {
            create_win(new news_img("Not allowed!\nThe convoi's schedule can\nnot be changed currently.\nTry "
                                    "again later!"),
                       w_time_delete, magic_none);
        }
        return;
    }
    if (!create_schedule()) return;
    // The profit of the trip so far is settled before the convoy is stopped and leaves DRIVING.
    if (state == DRIVING) calc_gewinn();
    akt_speed = 0;
    if (state != INITIAL) state = EDIT_SCHEDULE;
    set_wait(25000);
    if (front()) alte_richtung = front()->direction;
    if (show) create_win(new schedule_gui_t(schedule, owner, self), w_info, (ptrdiff_t)schedule);
    // Happens even when no window is shown. From here on the schedule counts as being edited until
    // finish_editing() is called.
    schedule->start_editing();
}

void convoi_t::remove_on_command() {
    wake_drive_if_asleep();
    // In its depot the depot takes it apart and sells its vehicles; elsewhere it drives out of
    // service through the state machine.
    if (state == INITIAL && world()) {
        const grund_t* gr = world()->lookup(home_depot);
        depot_t* dep = gr ? gr->get_depot() : nullptr;
        // A depot at the home position is not enough: it must also list this convoy, or the convoy
        // takes the self_destruct() path.
        if (dep && dep->get_convoy_list().is_contained(self)) {
            dep->disassemble_convoi(self, true);
            return;
        }
    }
    self_destruct();
}

void convoi_t::rotate90(sint16 y_size) {
    wake_drive_if_asleep();
    // Positions held by the convoy have to turn with the map, including those in its route, its
    // schedule and the destinations of its freight.
    record_pos.rotate90(y_size);
    // An invalid position must stay invalid, not turn into a tile.
    if (home_depot != koord3d::invalid) home_depot.rotate90(y_size);
    route.rotate90(y_size);
    if (schedule_target != koord3d::invalid) schedule_target.rotate90(y_size);
    if (schedule) schedule->rotate90(y_size);
    for (uint32 i = 0; i < anz_vehikel; i++) fahr[i]->rotate90_freight_destinations(y_size);
    check_freight();
}

void convoi_t::dump() const {
    // state indexes state_names, so it must lie below MAX_STATES; rdwr() checks that for a loaded
    // value. A missing owner shows as -1 and a missing line as 0.
    dbg->debug(
        "convoi::dump()",
        "\nanz_vehikel = %d\nwait_lock = %d\nowner_n = %d\nakt_speed = %d\nakt_speed_soll = %d\nsp_soll = "
        "%d\nstate = %d\nstatename = %s\nalte_richtung = %d\njahresgewinn = %ld\nname = '%s'\nline_id = "
        "'%d'\nschedule = '%p'",
        (int)anz_vehikel, (int)get_wait_lock(), owner ? (int)owner->get_player_nr() : -1, (int)akt_speed,
        (int)akt_speed_soll, (int)sp_soll, (int)state, state_names[state], (int)alte_richtung,
        (long)(jahresgewinn / 100), name_and_id, line.is_bound() ? (int)line.get_id() : 0, (void*)schedule);
}
