/*
 * Checks the two clicks of a move, then rewrites the schedules that named the old place.
 * is_valid_pos judges both clicks, and for the second it reads the start's way types and stop into
 * waytype and last_halt. do_work reads them again itself, so it does not lean on an earlier check.
 * For a way type the target also has, it settles what counts as the old place (the stop, a
 * platform or one tile) and lets rewrite replace the matching entries, first for convoys without a
 * line, then for lines. The stops' convoy lists follow after the convoy pass.
 */
#include "jortool_stop_mover.h"

#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/schedule.h"
#include "dataobj/translator.h"
#include "jorconvoi.h"
#include "jorhalt.h"
#include "jorline.h"
#include "jorlinemgmt.h"
#include "jorworld.h"
#include "player/jorplay.h"

namespace {

const char* const NOT_YOURS = "Das Feld gehoert\neinem anderen Spieler\n";

// Asks for the first 512 bytes of a convoy, where the members a move reads and writes lie
// (schedule, owner, line, state and loading); a prefetch never faults, whatever the address.
void prefetch_convoy(const convoi_t* cnv) {
    const char* at = reinterpret_cast<const char*>(cnv);
    // The offsets below run from 0 to 448 in steps of 64; none may be formed from null, hence the
    // early return.
    if (!at) return;
    for (int line = 0; line < 8; line++) __builtin_prefetch(at + 64 * line);
}

bool serves_ships(halthandle_t halt) {
    return halt.is_bound() && (halt->get_station_type() & haltestelle_t::dock);
}

} // namespace

const char* tool_stop_mover_t::get_tooltip(const player_t*) const {
    return translator::translate("replace stop");
}

// The fields are reset first, so a start without ground leaves invalid_wt and an unbound stop
// instead of values from an earlier click. A slot without a way stays invalid_wt, which do_work
// skips.
void tool_stop_mover_t::read_start_position(player_t* player, const koord3d& start) {
    waytype[0] = waytype[1] = invalid_wt;
    last_halt = halthandle_t();
    const grund_t* gr = karte_t::world->lookup(start);
    if (!gr) return;
    if (gr->is_water()) {
        waytype[0] = water_wt;
    } else {
        for (int i = 0; i < 2; i++) {
            if (const weg_t* w = gr->get_weg_nr(i)) waytype[i] = w->get_waytype();
        }
    }
    last_halt = haltestelle_t::get_halt(start, player);
}

// Returns 2 for a tile that can be the start or end of a two-click move, or 0 with error set; it
// does not return 1, the bit for acting on a single click. An invalid start marks the first click,
// which needs only water or a way.
uint8 tool_stop_mover_t::is_valid_pos(player_t* player, const koord3d& pos, const char*& error,
                                      const koord3d& start) {
    const grund_t* gr = karte_t::world->lookup(pos);
    if (!gr) {
        error = "";
        return 0;
    }
    const halthandle_t h = haltestelle_t::get_halt(pos, player);
    if (h.is_bound()) {
        if (!player_t::check_owner(player, h->get_owner())) {
            error = NOT_YOURS;
            return 0;
        }
        // Water that is not itself stop ground still passes when the stop found there includes a
        // dock.
        if (!gr->is_halt() && !(gr->is_water() && serves_ships(h))) {
            error = "No suitable ground!";
            return 0;
        }
    }
    if (start == koord3d::invalid) {
        if (gr->is_water() || gr->hat_wege()) return 2;
        error = "No suitable ground!";
        return 0;
    }
    read_start_position(player, start);
    // Both ends must have a stop or both must lack one: a waypoint moved onto a stop, or the
    // reverse, is refused.
    if (last_halt.is_bound() != h.is_bound()) {
        error = "Can only move from halt to halt or waypoint to waypoint.";
        return 0;
    }
    // One way type in common is enough. A crossing of road and rail may move to a tile with rail
    // alone; do_work then passes over the road.
    if ((waytype[0] == water_wt && gr->is_water()) || (waytype[0] != invalid_wt && gr->hat_weg(waytype[0])) ||
        (waytype[1] != invalid_wt && gr->hat_weg(waytype[1]))) {
        return 2;
    }
    error = "No suitable ground!";
    return 0;
}

// Walks forward to the far end without noting tiles, then collects them on the way back, so that a
// start in the middle gives the full platform. With stop tiles at x = 3 to 7 and the start at 5,
// the first loop ends at 7 and the list reads 7, 6, 5, 4, 3. The height stays that of the start,
// as step has no z part.
vector_tpl<koord3d> tool_stop_mover_t::platform_through(const grund_t* start, waytype_t wt) {
    const karte_t* welt = karte_t::world;
    const koord3d p0 = start->get_pos();
    ribi_t::ribi r = start->get_weg_ribi_unmasked(wt);
    // A dead end pointing north or south counts as lying north-south; all other directions, curves
    // included, are followed east-west.
    const bool ns = r == ribi_t::northsouth || r == ribi_t::north || r == ribi_t::south;
    const ribi_t::ribi fwd = ns ? ribi_t::south : ribi_t::east;
    const ribi_t::ribi back = ns ? ribi_t::north : ribi_t::west;
    const koord3d step = ns ? koord3d(0, 1, 0) : koord3d(1, 0, 0);
    vector_tpl<koord3d> platform;
    koord3d p = p0;
    while (r & fwd) {
        const grund_t* gr = welt->lookup(p + step);
        if (!gr || !gr->is_halt()) break;
        r = gr->get_weg_ribi_unmasked(wt);
        // Nothing has been collected yet, so the list is empty and rewrite finds no entry to
        // change for this way type.
        if (r == ribi_t::none) return platform;
        p = p + step;
    }
    platform.append(p);
    while (r & back) {
        const grund_t* gr = welt->lookup(p - step);
        if (!gr || !gr->is_halt() || gr->get_weg_ribi_unmasked(wt) == ribi_t::none) break;
        r = gr->get_weg_ribi_unmasked(wt);
        p = p - step;
        platform.append(p);
    }
    return platform;
}

// Changes the entries in place. by_stop requires a bound last_halt: an entry that lies at no stop
// gives an unbound handle too and would otherwise match.
bool tool_stop_mover_t::rewrite(schedule_t* schedule, const player_t* owner, bool by_stop,
                                const vector_tpl<koord3d>& old_places, koord3d pos, bool& tidy) const {
    bool changed = false;
    tidy = true;
    const koord3d* previous = nullptr;
    for (schedule_entry_t& e : schedule->get_entries()) {
        const bool hit =
            by_stop ? haltestelle_t::get_halt(e.pos, owner) == last_halt : old_places.is_contained(e.pos);
        if (hit) {
            e.pos = pos;
            changed = true;
        }
        // Compared after the replacement, as the move itself can create equal neighbours: A, B, C
        // with B moved to A becomes A, A, C and is not tidy.
        if (e.pos == koord3d::invalid || (previous && *previous == e.pos)) tidy = false;
        previous = &e.pos;
    }
    const auto& entries = schedule->get_entries();
    const uint32 n = entries.get_count();
    // The test for n < 2 comes first because entries[n - 1] does not exist in an empty schedule.
    if (n < 2 || entries[0].pos == entries[n - 1].pos || schedule->get_current_stop() >= n) tidy = false;
    return changed;
}

const char* tool_stop_mover_t::do_work(player_t* player, const koord3d& start, const koord3d& pos) {
    karte_t* welt = karte_t::world;
    read_start_position(player, start);
    const grund_t* target = welt->lookup(pos);
    if (!target) return nullptr;
    const halthandle_t new_halt = haltestelle_t::get_halt(pos, player);
    const grund_t* start_gr = welt->lookup(start);
    // Whether the target suits a schedule depends on its kind alone: asked once per kind.
    sint8 allowed[32];
    for (sint8& a : allowed) a = -1;
    // A schedule the rewrite found tidy gives cleanup nothing to do: the call is saved.
    bool tidy = false;
    auto accepts = [&](const schedule_t* schedule) {
        const unsigned kind = (unsigned)schedule->get_type();
        // The cast turns a negative kind into a large number, so it too takes the direct question
        // and cannot index outside the array.
        if (kind >= 32) return schedule->is_stop_allowed(target);
        if (allowed[kind] < 0) allowed[kind] = schedule->is_stop_allowed(target) ? 1 : 0;
        return allowed[kind] == 1;
    };
    // A tile can carry two ways, and the old places are worked out separately for each. The second
    // pass may meet schedules the first has changed, whose entries now name pos.
    for (int n = 0; n < 2; n++) {
        const waytype_t w = waytype[n];
        if (w == invalid_wt) continue;
        bool by_stop = false;
        vector_tpl<koord3d> old_places;
        if (target->is_water()) {
            if (w != water_wt) break;
            by_stop = last_halt.is_bound();
            if (!by_stop) old_places.append(start);
        } else if (!target->hat_weg(w)) {
            continue;
        } else if (w == water_wt || w == air_wt) {
            // With a stop, the whole of it counts as the old place, whichever of its tiles an
            // entry names; a waypoint is the start tile alone.
            by_stop = last_halt.is_bound();
            if (!by_stop) old_places.append(start);
        } else if (!last_halt.is_bound() || w == road_wt || !start_gr) {
            // Waypoints and road stops are matched on the exact tile, so calls at other tiles of a
            // road stop stay as they are. The remaining way types take in the platform, because an
            // entry may name another of its tiles than the clicked one.
            old_places.append(start);
        } else {
            old_places = platform_through(start_gr, w);
        }
        const vector_tpl<convoihandle_t>& all = welt->convoys();
        const uint32 count = all.get_count();
        vector_tpl<convoihandle_t> moved(count);
        for (uint32 i = 0; i < count; i++) {
            // Thousands of convoys lie far apart in memory and the pass waits on them: each
            // one's object, schedule and entries are fetched a few convoys ahead.
            if (i + 16 < count) prefetch_convoy(all[i + 16].get_rep());
            if (i + 8 < count) {
                if (const convoi_t* ahead = all[i + 8].get_rep()) __builtin_prefetch(ahead->get_schedule());
            }
            if (i + 4 < count) {
                const convoi_t* ahead = all[i + 4].get_rep();
                if (schedule_t* s = ahead ? ahead->get_schedule() : nullptr)
                    __builtin_prefetch(s->get_entries().begin());
            }
            const convoihandle_t cnv = all[i];
            // Convoys with a line are left out, as the schedules of lines are rewritten in the
            // loop further down.
            if (!cnv.is_bound() || cnv->get_line().is_bound() || cnv->get_owner() != player) continue;
            schedule_t* schedule = cnv->get_schedule();
            if (!schedule || !accepts(schedule)) continue;
            if (!rewrite(schedule, cnv->get_owner(), by_stop, old_places, pos, tidy)) continue;
            if (!tidy) schedule->cleanup();
            moved.append(cnv);
            // The entries are already changed at this point; a schedule still being edited is not
            // passed to set_schedule.
            if (schedule->is_editing_finished()) cnv->set_schedule(schedule);
        }
        // A stop may serve thousands of convoys: its list changes in one pass.
        if (last_halt.is_bound()) last_halt->unregister_convoys(moved);
        if (new_halt.is_bound()) new_halt->register_convoys(moved);
        vector_tpl<linehandle_t> lines;
        player->jorlinemgmt.get_lines(0, &lines);
        for (linehandle_t line : lines) {
            schedule_t* schedule = line->get_schedule();
            if (!schedule || !accepts(schedule)) continue;
            if (!rewrite(schedule, line->get_owner(), by_stop, old_places, pos, tidy)) continue;
            if (!tidy) schedule->cleanup();
            if (last_halt.is_bound()) last_halt->remove_line(line);
            player->jorlinemgmt.update_line(line);
        }
    }
    // Runs once after both way types, also when no entry changed.
    welt->set_schedule_counter();
    return nullptr;
}
