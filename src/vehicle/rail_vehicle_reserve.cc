// The rail vehicle's block reservation: the walk that reserves or releases track along a
// route, and the leading vehicle's entry test that decides where the train must stop.
#include <algorithm>
#include <cassert>

#include "boden/grund.h"
#include "boden/wege/schiene.h"
#include "dataobj/route.h"
#include "descriptor/roadsign_desc.h"
#include "jorconvoi.h"
#include "jorworld.h"
#include "obj/crossing.h"
#include "obj/signal.h"
#include "utils/log.h"
#include "vehicle/rail_vehicle.h"

namespace {

// This must compare greater than any real route index: std::min then prefers a signal, crossing or
// partner that was found, and the range tests against the route's length reject it.
constexpr uint16 NO_INDEX = convoi_t::INVALID_INDEX;

schiene_t* track_of(const grund_t* gr, waytype_t wt) {
    return gr ? dynamic_cast<schiene_t*>(gr->get_weg(wt)) : nullptr;
}

bool is_starting(convoi_t::states s) {
    return s == convoi_t::CAN_START || s == convoi_t::CAN_START_ONE_MONTH ||
           s == convoi_t::CAN_START_TWO_MONTHS;
}

} // namespace

bool rail_vehicle_t::block_reserver(const route_t* route, uint16 start_index, uint16& next_signal_index,
                                    uint16& next_crossing_index, int count, bool reserve,
                                    bool force_unreserve, bool use_vector) const {
    assert(cnv);
    const uint32 len = route->get_count();
    // This path leaves both index outputs unwritten, so a caller may read them after a failure
    // only if it set them beforehand, as can_enter_tile does.
    if (start_index >= len) {
        dbg->warning("rail_vehicle_t::block_reserver()", "route index %i past the route's end (%i tiles)",
                     (int)start_index, (int)len);
        cnv->set_next_reservation_index((uint16)(std::max<uint32>(len, 1) - 1));
        return false;
    }
    // The tile under the vehicle is skipped; if it was the route's last, nothing is left to
    // reserve and the answer is true.
    if (reserve && route->at(start_index) == get_pos()) start_index++;
    if (!reserve) cnv->set_next_reservation_index(start_index);
    next_signal_index = NO_INDEX;
    next_crossing_index = NO_INDEX;
    const convoihandle_t self = cnv->get_handle();
    const waytype_t wt = get_waytype();
    // Scratch of the passed signals; the walk never nests, so one list serves every call.
    static vector_tpl<grund_t*> signs;
    signs.clear();
    bool success = true;
    bool unreserve_now = false;
    uint32 i = start_index;
    // One step per route tile: a long single-track section costs time, never stack.
    for (; success && count >= 0 && i < len; i++) {
        const koord3d pos = route->at((uint16)i);
        grund_t* gr = welt ? welt->lookup(pos) : nullptr;
        schiene_t* sch1 = track_of(gr, wt);
        if (!sch1 && reserve) break;
        if (reserve) {
            if (sch1->has_signal() && i + 1 < len) {
                // With count 2 and signals at 4, 9 and 15, those at 4 and 9 are listed to turn
                // green, the walk ends with 15 reserved, and next_signal_index, overwritten each
                // time, is 15. A signal on the route's last tile is ignored.
                if (count != 0) signs.append(gr);
                count--;
                next_signal_index = (uint16)i;
            }
            // The reserved direction comes from the neighbours on the route, clamped at its ends:
            // in a route of 8 tiles, tile 7 uses 6 and 7, tile 0 uses 0 and 1.
            const koord3d from = route->at((uint16)(std::max<uint32>(i, 1) - 1));
            const koord3d to = route->at((uint16)std::min(len - 1, i + 1));
            if (!sch1->reserve(self, ribi_type(from, to))) {
                success = false;
            } else if (use_vector) {
                cnv->reserve_pos(pos);
            }
            if (next_crossing_index == NO_INDEX && sch1->is_crossing()) next_crossing_index = (uint16)i;
        } else if (sch1) {
            const bool released = sch1->unreserve(self);
            // Tiles not held are skipped until the first one is released; after that the next tile
            // not held ends the walk. With 5 to 7 held and a start at 3, it returns at 8. With
            // force_unreserve it runs to the route's end, as count is not lowered here.
            if (!released && unreserve_now) return false;
            if (released) {
                unreserve_now = !force_unreserve;
                cnv->unreserve_pos(pos);
            }
            if (sch1->has_signal()) {
                if (signal_t* sig = static_cast<signal_t*>(gr->suche_obj(obj_t::signal))) {
                    sig->set_state(roadsign_t::rot);
                    sig->calc_image();
                }
            }
            if (sch1->is_crossing()) {
                if (crossing_t* cr = static_cast<crossing_t*>(gr->suche_obj(obj_t::crossing))) {
                    cr->release_crossing(this);
                }
            }
        }
    }
    if (!reserve) return false;
    if (!success) {
        // The loop has already stepped i past the tile that failed, so j covers that one too. The
        // listed signals need no reset, because they turn green only after a complete walk.
        for (uint32 j = start_index; j < i; j++) {
            const koord3d pos = route->at((uint16)j);
            if (schiene_t* sch = track_of(welt->lookup(pos), wt)) sch->unreserve(self);
            cnv->unreserve_pos(pos);
        }
        cnv->set_next_reservation_index(start_index);
        return false;
    }
    for (grund_t* gr : signs) {
        if (signal_t* sig = static_cast<signal_t*>(gr->suche_obj(obj_t::signal))) {
            sig->set_state(roadsign_t::gruen);
            sig->calc_image();
        }
    }
    // Here i is one past the last reserved tile: a walk ended by a signal at 9 gives 10. The cap
    // keeps a real index from equalling the invalid marker.
    cnv->set_next_reservation_index((uint16)std::min<uint32>(i, NO_INDEX - 1));
    return true;
}

void rail_vehicle_t::set_stop_before(uint16 next_signal, uint16 next_crossing) const {
    cnv->set_next_stop_index(std::min(next_signal, next_crossing));
}

bool rail_vehicle_t::can_enter_tile(const grund_t* gr, sint32& restart_speed, uint8) {
    assert(leading);
    uint16 next_signal = NO_INDEX, next_crossing = NO_INDEX;
    const route_t* r = cnv->get_route();
    const waytype_t wt = get_waytype();
    // The walk for a starting train begins one index back; block_reserver skips that tile if the
    // vehicle stands on it.
    const uint16 behind = (uint16)(std::max<uint16>(route_index, 1) - 1);

    if (is_starting(cnv->get_state())) {
        const schiene_t* here = track_of(welt->lookup(get_pos()), wt);
        bool go_on = false;
        if (here && (here->has_signal() || here->is_crossing())) {
            // Run to the end of this tile first, then look at what lies ahead.
            cnv->set_next_stop_index(behind);
            if (steps < steps_next) return true;
            // Falls through to the general checks, so a train starting on a signal or crossing
            // does not reserve straight past it.
            go_on = true;
        }
        if (!go_on) {
            if (block_reserver(r, behind, next_signal, next_crossing, 0, true, false)) {
                set_stop_before(next_signal, next_crossing);
                return true;
            }
            uint16 next_coupling = NO_INDEX;
            uint8 coupling_steps = 0;
            if (can_couple(r, route_index, next_coupling, coupling_steps) && next_coupling != NO_INDEX) {
                cnv->set_next_coupling(next_coupling, coupling_steps);
                // The failed walk may have met a signal or crossing before the blocked tile, so
                // the nearest of the three becomes the stop.
                cnv->set_next_stop_index(std::min({next_coupling, next_signal, next_crossing}));
                return route_index < cnv->get_next_stop_index();
            }
            restart_speed = 0;
            return false;
        }
    }

    // The starting branch can decide without gr; everything below needs it.
    assert(gr);
    // A broken tile with an overfull object list is never entered.
    if (gr->get_top() > 250) return false;
    const schiene_t* sch = track_of(gr, wt);
    if (!sch) return false;
    const uint16 coupling_index = cnv->get_next_coupling_index();
    // This has to come before the reservation test, because the partner standing on that tile may
    // hold it.
    if (coupling_index < r->get_count() && r->at(coupling_index) == gr->get_pos()) return true;
    if (!sch->can_reserve(cnv->get_handle())) {
        restart_speed = 0;
        return false;
    }
    // A stop index of 0 wraps to 65535 here, which the range test below takes as nothing to judge.
    const uint16 next_block = (uint16)(cnv->get_next_stop_index() - 1u);
    if (next_block >= r->get_count()) return true;

    // With route_index 12, a next_block of 10 lies behind the train and a new stop is sought from
    // 12 on; a next_block of 11 is still judged normally.
    if ((uint32)next_block + 1 < route_index) {
        // The signal the train was to stop at has gone and the train is past it.
        if (block_reserver(r, route_index, next_signal, next_crossing, 0, true, false)) {
            set_stop_before(next_signal, next_crossing);
            return true;
        }
        uint16 next_coupling = NO_INDEX;
        uint8 coupling_steps = 0;
        if (can_couple(r, route_index, next_coupling, coupling_steps) && next_coupling != NO_INDEX) {
            cnv->set_next_coupling(next_coupling, coupling_steps);
            cnv->set_next_stop_index(std::min({next_coupling, next_signal, next_crossing}));
            return true;
        }
        return false;
    }

    // Ask crossings ahead to close once the train is near enough.
    const auto& requests = cnv->get_crossing_reservation_index();
    // Runs backwards so that removing an entry does not shift those still to be visited. Requests
    // for crossings already reached or off the route are dropped, and the others are made once.
    for (uint32 k = requests.get_count(); k-- > 0;) {
        const convoi_t::crossing_request_t req = requests[k];
        if (req.crossing >= r->get_count() || req.crossing <= route_index) {
            cnv->remove_crossing_reservation_at((uint16)k);
        } else if (route_index >= req.request) {
            const grund_t* cg = welt->lookup(r->at(req.crossing));
            if (crossing_t* cr = cg ? static_cast<crossing_t*>(cg->suche_obj(obj_t::crossing)) : nullptr) {
                cr->request_crossing(this);
            }
            cnv->remove_crossing_reservation_at((uint16)k);
        }
    }

    // With route_index 10 a stop tile at 14 is left for later and one at 13 is judged now. A train
    // with a coupling point set skips these checks.
    if ((uint32)next_block > (uint32)route_index + 3 || cnv->get_next_coupling_index() != NO_INDEX)
        return true;

    const grund_t* g = welt->lookup(r->at(next_block));
    const schiene_t* sch1 = track_of(g, wt);
    if (!sch1) {
        cnv->suche_neue_route();
        return false;
    }
    if (sch1->is_crossing()) {
        if (crossing_t* cr = static_cast<crossing_t*>(g->suche_obj(obj_t::crossing))) {
            if (!cr->request_crossing(this)) {
                restart_speed = 0;
                // The train may still roll up to a closed crossing: with route_index 10, a stop
                // index of 13 lets it go on and 11 holds it.
                return cnv->get_next_stop_index() > (uint32)route_index + 1;
            }
            if (!sch1->has_signal()) {
                // Nothing lies beyond the last tile, and block_reserver would answer false for a
                // start index past the end.
                if ((uint32)next_block + 1 == r->get_count()) {
                    cnv->set_next_stop_index(NO_INDEX);
                    return true;
                }
                // A reservation walk does not end at a crossing, so the track up to the next
                // signal was already taken when this crossing became the stop; the call finds the
                // next stop.
                if (!block_reserver(r, (uint16)(next_block + 1), next_signal, next_crossing, 0, true,
                                    false)) {
                    dbg->error("rail_vehicle_t::can_enter_tile()", "block not free but was reserved!");
                    return false;
                }
                set_stop_before(next_signal, next_crossing);
            }
        }
    }
    const signal_t* sig =
        sch1->has_signal() ? static_cast<const signal_t*>(g->suche_obj(obj_t::signal)) : nullptr;
    const bool choose = sig && sig->get_desc() && sig->get_desc()->is_choose_sign();
    // A choose signal looks for a partner in its own check, by a platform search instead of along
    // the route.
    if (!choose) {
        uint16 next_coupling = NO_INDEX;
        uint8 coupling_steps = 0;
        if (can_couple(r, (uint16)(next_block + 1), next_coupling, coupling_steps) &&
            next_coupling != NO_INDEX) {
            cnv->set_next_coupling(next_coupling, coupling_steps);
            // No signal index is needed, since can_couple gives up at a signal and so finds no
            // partner beyond one.
            cnv->set_next_stop_index(std::min(next_coupling, next_crossing));
            return route_index < cnv->get_next_stop_index();
        }
    }
    if (sch1->has_signal() && !is_signal_clear(next_block, restart_speed)) {
        // A signal check that answers false may still have moved the stop, as a priority signal
        // does; the train then runs on to it.
        return route_index < cnv->get_next_stop_index();
    }
    return true;
}
