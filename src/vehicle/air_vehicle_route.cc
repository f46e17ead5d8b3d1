// The aircraft's route: its construction, the runway reservation along it, the stand search
// after landing and the entry test of each stretch.
#include <cassert>

#include "boden/grund.h"
#include "boden/wege/runway.h"
#include "dataobj/environment.h"
#include "dataobj/route.h"
#include "descriptor/way_desc.h"
#include "jorconvoi.h"
#include "jorhalt.h"
#include "jorworld.h"
#include "utils/log.h"
#include "vehicle/air_vehicle.h"

namespace {

// A value for comparison that points to no convoy. cnv has to be tested against it, as well as
// against null, before it is dereferenced.
convoi_t* const loaded_marker = reinterpret_cast<convoi_t*>(1);

constexpr const char* ROUTE = "aircraft_t::calc_route()";

runway_t* air_way(const grund_t* gr) {
    // Casting a null way gives null again, so callers need a single test for "no tile" and "no air
    // way".
    return gr ? static_cast<runway_t*>(gr->get_weg(air_wt)) : nullptr;
}

bool is_runway(const weg_t* w) {
    return w && w->get_desc() && w->get_desc()->get_styp() == type_runway;
}

// A runway whose unmasked directions are a single one: where runs begin and end.
bool is_runway_end(const weg_t* w) {
    return is_runway(w) && ribi_t::is_single(w->get_ribi_unmasked());
}

} // namespace

// With reserve set, this walks the route from start, passes leading tiles without an air way and
// reserves up to the end of the runway, all or nothing. Without it, the air ways in start..end-1
// are released. False means that nothing could be reserved or that there is no usable convoy,
// world or route.
bool air_vehicle_t::block_reserver(uint32 start, uint32 end, bool reserve) const {
    if (!cnv || cnv == loaded_marker || !welt) return false;
    const route_t* r = cnv->get_route();
    if (r->get_count() < 2) return false;
    const convoihandle_t self = cnv->get_handle();
    const uint64 count = r->get_count();
    uint64 first = start, last = end;
    bool start_now = false;
    // The bound count lets callers pass a generous end such as takeoff + 100; the walk stops at
    // the end of the route.
    for (uint64 i = first; i < last && i < count; i++) {
        runway_t* sch1 = air_way(welt->lookup(r->at((uint16)i)));
        if (!sch1) {
            if (reserve) {
                if (!start_now) {
                    // Still in the air or before the airport.
                    first = i;
                    continue;
                }
                // The aircraft leaves the ground here.
                last = i;
                break;
            }
            continue;
        }
        if (reserve) {
            start_now = true;
            sch1->add_convoi_reservation(self);
            if (!sch1->reserve(self, ribi_t::none)) {
                // Another convoy holds tile i, so the tiles taken from first onwards are given
                // back; a half reserved runway would block others for nothing.
                for (uint64 j = first; j < i; j++) {
                    if (runway_t* done = air_way(welt->lookup(r->at((uint16)j)))) done->unreserve(self);
                }
                return false;
            }
            // The tile at first is often a runway end itself and must not stop the walk. With a
            // runway on route tiles 5 to 12 and first = 5, tile 5 passes and tile 12 sets last =
            // 12.
            if (i > first && (is_runway_end(sch1) || !is_runway(sch1))) {
                last = i;
                break;
            }
        } else {
            sch1->unreserve(self);
        }
    }
    // For a takeoff last lies before touchdown, so the landing runway is announced but not
    // reserved. For the landing itself last is not below touchdown and this is skipped.
    if (reserve && touchdown != NOT_USED && last < touchdown) {
        // Announce the coming landing on the runway ahead.
        for (uint64 i = touchdown; i < count; i++) {
            runway_t* sch1 = air_way(welt->lookup(r->at((uint16)i)));
            if (!sch1) continue;
            if (!is_runway(sch1)) break;
            sch1->add_convoi_reservation(self);
        }
    }
    return true;
}

// True means "go on", not "stand found": it also comes back when the destination is no halt and
// the route stays as it is. False means that the aircraft has to wait and ask again. A bound
// target_halt counts as done at the top, so each failing exit has to clear it.
bool air_vehicle_t::find_route_to_stop_position() {
    constexpr const char* WHO = "aircraft_t::find_route_to_stop_position()";
    if (target_halt.is_bound()) return true;
    if (!cnv || cnv == loaded_marker || !welt) return false;
    route_t* rt = cnv->access_route();
    if (rt->empty()) return true;
    grund_t* last_gr = welt->lookup(rt->back());
    target_halt = last_gr ? last_gr->get_halt() : halthandle_t();
    if (!target_halt.is_bound()) return true;
    if (search_for_stop >= rt->get_count()) {
        target_halt = halthandle_t();
        return true;
    }
    const koord3d search_pos = rt->at((uint16)search_for_stop);
    if (!air_way(welt->lookup(search_pos))) {
        dbg->message(WHO, "no runway found at (%s)", search_pos.get_str());
        target_halt = halthandle_t();
        return true;
    }
    const convoihandle_t self = cnv->get_handle();
    if (!target_halt->find_free_position(air_wt, self, obj_t::air_vehicle)) {
        target_halt = halthandle_t();
        dbg->message(WHO, "no free position found!");
        return false;
    }
    // The stand search runs only for a waiting convoy; until then target_halt is cleared so that
    // the next call starts afresh.
    if (!cnv->is_waiting()) {
        target_halt = halthandle_t();
        return false;
    }
    // The search is handed this aircraft, so state is switched for its duration and put back
    // before the result is judged.
    const flight_state old_state = state;
    state = looking_for_parking;
    route_t found;
    const uint32 steps = (uint32)std::max<sint32>(welt->get_settings().get_max_choose_route_steps(), 1);
    const bool ok = found.find_route(welt, search_pos, this, 500, ribi_t::all, steps);
    state = old_state;
    if (!ok || found.empty()) {
        dbg->message(WHO, "found no route to free one");
        target_halt = halthandle_t();
        return false;
    }
    // The stand becomes the last tile of the route. calc_route relies on this when it releases the
    // stand through the back of the old route.
    if (grund_t* gr = welt->lookup(found.back())) target_halt->reserve_position(gr, self);
    // found starts at the tile of search_for_stop, so the old tail is cut there before the new one
    // is joined.
    rt->remove_koord_from(search_for_stop);
    rt->append(&found);
    return true;
}

// Tries a pure ground route first. Otherwise the route is put together in order of travel: taxi to
// a runway end, takeoff run, straight flight, 16 tiles of holding pattern, landing run, taxi to
// the stop. takeoff, touchdown and search_for_stop are indices into it. On failure the route may
// be left partly built.
bool air_vehicle_t::calc_route(koord3d start, koord3d ziel, sint32 max_speed, route_t* route) {
    if (!welt) return false;
    const sint32 h = env_t::pak_tile_height_step;
    // Reservations are found through the old route, route_index and target_halt, so they have to
    // be released before any of these is replaced.
    if (leading && cnv && cnv != loaded_marker) {
        const route_t* old = cnv->get_route();
        if (target_halt.is_bound() && !old->empty()) {
            if (grund_t* gr = welt->lookup(old->back()))
                target_halt->unreserve_position(gr, cnv->get_handle());
        }
        block_reserver(route_index, old->get_count(), false);
    }
    target_halt = halthandle_t();

    const grund_t* start_gr = welt->lookup(start);
    const weg_t* w = air_way(start_gr);
    // With all three unset, a route that stays on the ground triggers none of the takeoff and
    // landing tests in can_enter_tile.
    search_for_stop = touchdown = takeoff = NOT_USED;
    bool start_in_air = false;
    if (w) {
        state = taxiing;
        if (route->calc_route(welt, start, ziel, this, max_speed, 0) != route_t::no_route) return true;
        if (is_runway_end(w)) {
            // Standing on a runway end: the takeoff run starts right here.
            search_start = start;
            route->clear();
            route->append(start);
        } else {
            approach_dir = ribi_t::northeast;
            dbg->message(ROUTE, "search runway start near (%s)", start.get_str());
            if (!route->find_route(welt, start, this, (uint32)std::max<sint32>(max_speed, 0), ribi_t::all,
                                   100) ||
                route->empty()) {
                dbg->message(ROUTE, "failed");
                return false;
            }
            search_start = route->back();
        }
    } else {
        search_start = start;
        route->clear();
        start_in_air = true;
    }

    // The runway end of the destination, searched backwards from the stop.
    state = taxiing_to_halt;
    approach_dir = ribi_t::southwest;
    route_t end_route;
    bool end_in_air = false;
    const uint32 steps = (uint32)std::max<sint32>(welt->get_settings().get_max_choose_route_steps(), 1);
    if (end_route.find_route(welt, ziel, this, (uint32)std::max<sint32>(max_speed, 0), ribi_t::all, steps) &&
        !end_route.empty()) {
        search_end = end_route.back();
    } else {
        // Without a runway end, a destination tile that has no air way is still accepted as a
        // point to fly to. A missing tile, or one with an air way, fails.
        const grund_t* target_gr = welt->lookup(ziel);
        if (!target_gr || target_gr->get_weg(air_wt)) {
            state = taxiing;
            return false;
        }
        end_in_air = true;
        search_end = ziel;
    }

    if (!start_in_air) {
        // The last tile so far is the runway end: a taxi route of 6 tiles gives takeoff = 5, a
        // start on the runway end itself gives 0.
        takeoff = route->get_count() - 1;
        const weg_t* start_way = air_way(welt->lookup(search_start));
        const ribi_t::ribi start_dir =
            start_way ? start_way->get_ribi_unmasked() : (ribi_t::ribi)ribi_t::none;
        if (!ribi_t::is_single(start_dir)) {
            dbg->error(ROUTE, "Invalid route calculation: start is on a single direction field ...");
        } else {
            const koord d(start_dir);
            koord k = search_start.get_2d();
            int beyond = 0, added = 0;
            // Follows the runway to its far end and then three tiles further. A runway of 8 tiles
            // adds 7 + 3 = 10 tiles to its start. The map edge may shorten this, but at least one
            // tile is needed.
            while (beyond < 3) {
                k += d;
                const grund_t* gr = welt->lookup_kartenboden(k);
                if (!gr) {
                    if (added == 0) {
                        dbg->error(ROUTE, "out of map!");
                        state = taxiing;
                        return false;
                    }
                    break;
                }
                route->append(gr->get_pos());
                added++;
                const weg_t* next = gr->get_weg(air_wt);
                // Once beyond has left 0 it keeps counting, so a second runway in line does not
                // lengthen the run.
                const bool continues =
                    beyond == 0 && next && (next->get_ribi_unmasked() & ribi_t::backward(start_dir)) != 0;
                if (!continues) beyond++;
            }
            // Taking off away from the destination: turn towards it over two more tiles.
            const koord last = route->back().get_2d();
            const sint16 to_x = (sint16)(search_end.x - search_start.x);
            const sint16 to_y = (sint16)(search_end.y - search_start.y);
            auto sign = [](int v) { return (v > 0) - (v < 0); };
            koord side(0, 0);
            // A difference of 0 counts as "away" too. Taking off east with the destination to the
            // west and at a larger y gives side = (0, 1), and the tiles at y + 1 and y + 2 are
            // added.
            if (d.x != 0 && sign(d.x) != sign(to_x)) {
                side = koord(0, search_end.y > search_start.y ? 1 : -1);
            } else if (d.y != 0 && sign(d.y) != sign(to_y)) {
                side = koord(search_end.x > search_start.x ? 1 : -1, 0);
            }
            if (side != koord(0, 0)) {
                for (sint16 n = 1; n <= 2; n++) {
                    const grund_t* gr = welt->lookup_kartenboden(last + side * n);
                    if (gr) route->append(gr->get_pos());
                }
            }
        }
        state = taxiing;
        flying_height = 0;
        target_height = (sint16)(get_pos().z * h);
    } else {
        route->clear();
        route->append(start);
        state = flying;
        // An aircraft already flying keeps its height when it gets a new route; only a height of 0
        // is lifted to three levels, 48 with step 16.
        if (flying_height == 0) flying_height = (sint16)(3 * h);
        takeoff = 0;
        target_height = (sint16)((get_pos().z + 3) * h);
    }

    // The approach begins three tiles beyond the far end of the landing runway.
    koord3d landing_start = search_end;
    ribi_t::ribi end_dir = ribi_t::none;
    if (!end_in_air) {
        const weg_t* end_way = air_way(welt->lookup(search_end));
        end_dir = end_way ? end_way->get_ribi_unmasked() : (ribi_t::ribi)ribi_t::none;
        if (ribi_t::is_single(end_dir)) {
            const koord d(end_dir);
            // The same walk as for the takeoff run, from search_end along the runway: the aircraft
            // comes in over the far end and rolls towards search_end.
            koord k = search_end.get_2d();
            int beyond = 0;
            while (beyond < 3) {
                k += d;
                const grund_t* gr = welt->lookup_kartenboden(k);
                if (!gr) break;
                const weg_t* next = gr->get_weg(air_wt);
                const bool continues = beyond == 0 && is_runway(next) &&
                                       (next->get_ribi_unmasked() & ribi_t::backward(end_dir)) != 0;
                if (!continues) beyond++;
                landing_start = gr->get_pos();
            }
        }
    }
    if (!route->append_straight_route(welt, landing_start)) {
        dbg->error(ROUTE, "No straight route found!");
        return false;
    }
    if (!end_in_air) {
        // Only the entry point into the circle depends on the runway's direction; all 16 entries
        // are used in each case. With offset 12, n = 4 wraps round to entry 0.
        const int offset = end_dir == ribi_t::east    ? 12
                           : end_dir == ribi_t::south ? 8
                           : end_dir == ribi_t::west  ? 4
                                                      : 0;
        koord k = landing_start.get_2d();
        for (int n = 0; n < 16; n++) {
            k += circle_koord[(offset + n) % 16];
            const grund_t* gr = welt->lookup_kartenboden(k);
            // The holding pattern cannot be shortened, because can_enter_tile moves route_index by
            // exactly 16 to repeat or skip it.
            if (!gr) {
                route->clear();
                dbg->error(ROUTE, "airport too close to the edge! (Cannot go to %i,%i!)", k.x, k.y);
                search_for_stop = touchdown = takeoff = NOT_USED;
                return false;
            }
            route->append(gr->get_pos());
        }
        // With 40 tiles so far, index 39 is the last of the circle, 40 and 41 lie before the
        // runway and 42 is touchdown. Then touchdown - 3 is the end of the circle and touchdown -
        // 19 = 23 the tile just before it, the two places where can_enter_tile decides.
        touchdown = route->get_count() + 2;
        route->append_straight_route(welt, search_end);
        search_for_stop = route->get_count() - 1;
        // The last entry of end_route is search_end, which the landing run has already added. A
        // signed index lets a route of one tile start at -1 and add nothing.
        for (sint64 i = (sint64)end_route.get_count() - 2; i >= 0; i--)
            route->append(end_route.at((uint16)i));
    }
    return true;
}

// More than a test: it changes state, takes and releases runway reservations, and may move
// route_index. restart_speed stays -1 unless the aircraft is told to stand, which sets it to 0.
bool air_vehicle_t::can_enter_tile(const grund_t* gr, sint32& restart_speed, uint8) {
    restart_speed = -1;
    assert(gr);
    if (gr->get_top() > 250) return false;
    if (!cnv || cnv == loaded_marker) return true;
    const uint32 count = cnv->get_route()->get_count();
    const sint64 ri = route_index;
    const weg_t* w = gr->get_weg(air_wt);

    // Taxiing out towards the runway.
    if (ri >= 2 && takeoff != NOT_USED && ri < (sint64)takeoff && (sint64)takeoff < (sint64)count - 1) {
        for (uint8 i = 1; i < gr->get_top(); i++) {
            const obj_t* o = gr->obj_bei(i);
            if (!o || o == this || o->get_typ() != obj_t::air_vehicle) continue;
            if (static_cast<const air_vehicle_t*>(o)->is_on_ground()) {
                restart_speed = 0;
                return false;
            }
        }
        if (!w) {
            cnv->suche_neue_route();
            return false;
        }
        if (!is_runway(w)) return true;
        // Before the first runway tile is entered, the run from takeoff has to be free. 100 is
        // only an upper limit, as block_reserver stops at the runway's end.
        if (block_reserver(takeoff, takeoff + 100, true)) return true;
        restart_speed = 0;
        return false;
    }

    if (state == taxiing) {
        flying_height = 0;
        // The landed aircraft has left the runway or reached a halt, so the landing run is
        // released. The end is exclusive, hence search_for_stop + 1.
        if (touchdown != NOT_USED && ri >= (sint64)touchdown && (!is_runway(w) || gr->is_halt())) {
            block_reserver(touchdown, search_for_stop + 1, false);
        }
        // At the runway end (a run from a runway end starts at the route's first step).
        if (route_index_is(takeoff, 0) || (takeoff == 0 && ri == 1)) {
            // Refused even when the reservation succeeds, so the aircraft stops once before its
            // run. The next call finds state departing, skips this block and lets it go.
            if (block_reserver(takeoff, takeoff + 100, true)) state = departing;
            restart_speed = 0;
            return false;
        }
    }

    bool stop_search = false;
    // Last tile of the holding pattern. If the runway is still taken, route_index drops by 16:
    // with touchdown 42 it goes from 39 back to 23.
    if (route_index_is(touchdown, -3)) {
        if (block_reserver(touchdown, search_for_stop + 1, true)) {
            state = landing;
            return true;
        }
        // Once more round the holding pattern.
        route_index = (uint16)(route_index - 16);
        return true;
    }
    if (route_index_is(touchdown, -19)) {
        // A circling aircraft asks again only at touchdown - 3, at the end of its round.
        if (state == circling) return true;
        if (!block_reserver(touchdown, search_for_stop + 1, true)) {
            state = circling;
            cnv->must_recalc_data();
            if (leading) cnv->must_recalc_data_front();
            return true;
        }
        state = landing;
        // The runway is free on first arrival, so the holding pattern is skipped: 23 becomes 39
        // when touchdown is 42.
        route_index = (uint16)(route_index + 16);
        if (!route_index_is(search_for_stop, 0)) return true;
        stop_search = true;
    }

    if (!stop_search && !(route_index_is(search_for_stop, 0) && state == landing)) {
        // looking_for_parking is meant for the duration of a stand search; outside it the aircraft
        // counts as taxiing.
        if (state == looking_for_parking) state = taxiing;
        if (state != taxiing) return true;
        if (gr->is_halt()) {
            for (uint8 i = 1; i < gr->get_top(); i++) {
                const obj_t* o = gr->obj_bei(i);
                if (o && o != this && o->get_typ() == obj_t::air_vehicle) {
                    restart_speed = 0;
                    return false;
                }
            }
        }
        return true;
    }

    // At the end of the landing run: find a free stand.
    if (target_halt.is_bound()) return true;
    // The first refusal leaves restart_speed at -1. Once the convoy is waiting, the search below
    // may run, and a failed one sets it to 0.
    if (!cnv->is_waiting()) return false;
    if (find_route_to_stop_position()) {
        state = taxiing;
        return true;
    }
    restart_speed = 0;
    return false;
}
