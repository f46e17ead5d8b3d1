/*
 * Answers, according to the flight state, which tiles and directions an aircraft may use, what a
 * tile costs and where a search ends, and ties the aircraft to its convoy. The answers depend on
 * state, target_halt and approach_dir, so these must be set before a search asks for them.
 * set_convoi releases what was held for the old convoy, binds the new one, checks loaded route
 * indices and then reserves again. takeoff, touchdown and search_for_stop are positions in the
 * convoy's route and mean nothing without it.
 */
#include "vehicle/air_vehicle.h"

#include "boden/grund.h"
#include "boden/wege/runway.h"
#include "dataobj/environment.h"
#include "dataobj/route.h"
#include "dataobj/schedule.h"
#include "descriptor/way_desc.h"
#include "jorconvoi.h"
#include "jorhalt.h"
#include "jorworld.h"
#include "utils/log.h"
#include "jorteardown.h"

namespace {

// What a convoy pointer holds between loading and binding when the convoy had reserved its
// target stop.
convoi_t* const loaded_marker = reinterpret_cast<convoi_t*>(1);

// Null for a missing way, a way without a descriptor and any other kind of way, so callers can
// pass the result of get_weg unchecked.
const runway_t* as_runway(const weg_t* w) {
    return w && w->get_desc() && w->get_desc()->get_styp() == type_runway ? dynamic_cast<const runway_t*>(w)
                                                                          : nullptr;
}

} // namespace

// Added up, the steps give a loop from x 0 to 4 and y -1 to 3: the offset is (1, 3) after four
// steps, (4, 2) after eight and (0, 0) after sixteen.
const koord air_vehicle_t::circle_koord[16] = {koord(0, 1),  koord(0, 1),  koord(1, 0),  koord(0, 1),
                                               koord(1, 0),  koord(1, 0),  koord(0, -1), koord(1, 0),
                                               koord(0, -1), koord(0, -1), koord(-1, 0), koord(0, -1),
                                               koord(-1, 0), koord(-1, 0), koord(0, 1),  koord(-1, 0)};

air_vehicle_t::air_vehicle_t(koord3d pos, const vehicle_desc_t* desc, player_t* player, convoi_t* cn)
    : vehicle_t(pos, desc, player), search_start(0, 0, 0), search_end(0, 0, 0) {
    cnv = cn;
    // A level, not pixels: the first route search sets it in pixels.
    target_height = pos == koord3d::invalid ? 0 : pos.z;
}

air_vehicle_t::~air_vehicle_t() {
    // A world being torn down needs no redraw, so this leaves before welt is touched.
    if (world_teardown_t::active()) return;
    if (!welt || !welt->is_within_limits(get_pos().get_2d())) return;
    const sint32 h = env_t::pak_tile_height_step;
    const sint32 raised = h ? drawn_height() : 0;
    mark_image_dirty(get_image(), 0);
    // The flying image lies above its tile, so the raised area is marked as well. The clamp keeps
    // the offset within sint8: a height of 200 is marked at -128.
    mark_image_dirty(image, (sint8)std::clamp<sint32>(-raised, -128, 127));
}

schedule_t* air_vehicle_t::generate_new_schedule() const {
    return new airplane_schedule_t();
}

bool air_vehicle_t::route_index_is(uint32 index, sint64 offset) const {
    if (index == NOT_USED) return false;
    // With index 2 and offset -5 the sum is -3, which no route_index equals; in uint32 it would be
    // a huge number.
    return (sint64)route_index == (sint64)index + offset;
}

bool air_vehicle_t::check_next_tile(const grund_t* bd) const {
    switch (state) {
    case taxiing:
    case looking_for_parking:
    case taxiing_to_halt: {
        const weg_t* w = bd->get_weg(air_wt);
        return w && w->get_max_speed() != 0;
    }
    // Departing, flying, landing and circling accept a tile even without an air way.
    default:
        return true;
    }
}

ribi_t::ribi air_vehicle_t::get_ribi(const grund_t* gr) const {
    switch (state) {
    case taxiing:
    case looking_for_parking:
        return gr->get_weg_ribi(air_wt);
    case departing:
    case landing: {
        const ribi_t::ribi r = gr->get_weg_ribi(air_wt);
        // A tile without air way directions is open to all sides, so a takeoff or landing run is
        // not cut off where the way ends.
        return r == ribi_t::none ? (ribi_t::ribi)ribi_t::all : r;
    }
    case taxiing_to_halt: {
        const weg_t* w = gr->get_weg(air_wt);
        if (!w) return ribi_t::none;
        const ribi_t::ribi mask = w->get_ribi_maske();
        // A mask of 0 means no restriction, not that no direction is left.
        return mask ? (ribi_t::ribi)(w->get_ribi_unmasked() & mask) : w->get_ribi_unmasked();
    }
    default:
        return ribi_t::all;
    }
}

int air_vehicle_t::get_cost(const grund_t*, const weg_t* w, sint32, ribi_t::ribi) {
    const runway_t* runway = as_runway(w);
    if (state == flying) {
        if (!w) return 1;
        return runway ? 0 : 25;
    }
    // A free runway costs 2, less than the 3 of a taxiway; with two reservations it costs 20, so a
    // search accepts a detour to another one.
    if (runway) return 2 + 9 * (int)runway->get_reservation_count();
    return w ? 3 : 2;
}

bool air_vehicle_t::is_target(const grund_t* gr, const grund_t*) {
    if (state == looking_for_parking && target_halt.is_bound()) {
        // loaded_marker is not a real address and must be ruled out before get_handle is called
        // through cnv.
        return gr->get_halt() == target_halt && cnv && cnv != loaded_marker &&
               target_halt->is_reservable(gr, cnv->get_handle());
    }
    const runway_t* runway = as_runway(gr->get_weg(air_wt));
    if (!runway) return false;
    const ribi_t::ribi r = runway->get_ribi_unmasked();
    // A middle tile with two directions fails even when one of them matches approach_dir.
    return ribi_t::is_single(r) && (r & approach_dir) != 0;
}

void air_vehicle_t::set_convoi(convoi_t* c) {
    dbg->message("aircraft_t::set_convoi()", "%p", (void*)c);
    const bool had_convoy = cnv != nullptr;
    // The reservations are held through the leading vehicle and lie along the old convoy's route,
    // so they are released while cnv still points to that convoy.
    if (leading && cnv && cnv != loaded_marker) {
        const route_t* r = cnv->get_route();
        if (target_halt.is_bound()) {
            if (!r->empty() && welt) {
                if (grund_t* gr = welt->lookup(r->back()))
                    target_halt->unreserve_position(gr, cnv->get_handle());
            }
            target_halt = halthandle_t();
        }
        if (r->get_count() > 1) {
            // Signed, because a small touchdown would wrap in the tests below: 2 - 4 must be -2,
            // not 4294967294.
            const sint64 ri = route_index;
            const bool on_takeoff = takeoff != NOT_USED && ri >= (sint64)takeoff &&
                                    (touchdown == NOT_USED || ri < (sint64)touchdown - 4);
            if (on_takeoff && state != flying) {
                block_reserver(takeoff, takeoff + 100, false);
            } else if (touchdown != NOT_USED && ri >= (sint64)touchdown - 1 && state != taxiing) {
                // The end is exclusive, so the + 1 includes the tile at search_for_stop.
                block_reserver(touchdown, search_for_stop + 1, false);
            }
            // Before the landing the runway only lists the convoy: a convoy that is gone must not
            // keep it dearer for every other route search.
            if (touchdown != NOT_USED && ri < (sint64)touchdown - 1)
                block_reserver(touchdown, search_for_stop + 1, false);
        }
    }
    if (!c) {
        cnv = nullptr;
        return;
    }
    // Needs the old value of cnv, so it is read before the call that binds c.
    const bool binding_loaded = !cnv || cnv == loaded_marker;
    vehicle_t::set_convoi(c);
    if (!leading) return;
    const route_t* r = c->get_route();
    if (binding_loaded && (takeoff != NOT_USED || touchdown != NOT_USED || search_for_stop != NOT_USED)) {
        // Indices past the route come from a broken record: the convoy looks for a new route.
        bool broken = false;
        for (uint32* index : {&takeoff, &touchdown, &search_for_stop}) {
            // The count itself is already out of range: in a route of 30 tiles, 29 is the last
            // valid index.
            if (*index != NOT_USED && *index >= r->get_count()) {
                *index = NOT_USED;
                broken = true;
            }
        }
        if (broken) {
            dbg->warning("aircraft_t::set_convoi()", "route indices beyond the route of %s: searching anew",
                         c->get_name());
            // A convoy in the INITIAL state just gets its indices cleared; no search is started
            // for it here.
            if (c->get_state() != convoi_t::INITIAL) c->suche_neue_route();
        }
    }
    if ((had_convoy || loaded_target_halt) && !r->empty() && welt) {
        if (grund_t* gr = welt->lookup(r->back())) {
            // The stand is the last tile of the route. When that tile has no stop, target_halt
            // stays unbound and nothing is reserved.
            target_halt = gr->get_halt();
            if (target_halt.is_bound()) target_halt->reserve_position(gr, c->get_handle());
        }
    }
    const grund_t* here = welt ? welt->lookup(get_pos()) : nullptr;
    // A runway is taken again only if the aircraft's own tile is one; the route index then tells
    // the takeoff run from the landing run.
    if (here && as_runway(here->get_weg(air_wt)) && r->get_count() > 1) {
        const sint64 ri = route_index;
        if (takeoff != NOT_USED && ri >= (sint64)takeoff &&
            (touchdown == NOT_USED || ri < (sint64)touchdown - 21) && state != flying) {
            block_reserver(takeoff, takeoff + 100, true);
        } else if (touchdown != NOT_USED && ri >= (sint64)touchdown - 1 && state != taxiing) {
            block_reserver(touchdown, search_for_stop + 1, true);
        }
    }
}
