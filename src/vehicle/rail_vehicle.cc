/*
 * Drives rail vehicles as parts of a convoy: it restores them from a saved game, judges tiles for
 * the route search, and takes and releases track reservations. calc_route passes the vehicle
 * itself to the search, which can then ask it about tiles, costs and targets. As a train moves,
 * its leading vehicle reserves each track it enters and its last one frees what it leaves.
 * target_halt switches the tile tests into a platform search. cnv may be null, a real convoy or
 * loaded_marker, so it must be tested for both special values before it is used.
 */
#include "vehicle/rail_vehicle.h"

#include <algorithm>

#include "bauer/goods_manager.h"
#include "bauer/vehikelbauer.h"
#include "boden/grund.h"
#include "boden/wege/schiene.h"
#include "dataobj/loadsave.h"
#include "dataobj/route.h"
#include "dataobj/schedule.h"
#include "descriptor/goods_desc.h"
#include "descriptor/roadsign_desc.h"
#include "descriptor/vehicle_desc.h"
#include "jorconvoi.h"
#include "jordepot.h"
#include "jorhalt.h"
#include "jorworld.h"
#include "obj/roadsign.h"
#include "obj/signal.h"
#include "player/jorplay.h"
#include "utils/log.h"
#include "jorteardown.h"

namespace {

// What a convoy pointer holds between loading and binding when the convoy had reserved its
// target stop.
convoi_t* const loaded_marker = reinterpret_cast<convoi_t*>(1);

// The dynamic cast turns a missing way, or one that is not a track, into null, so callers need a
// single test.
schiene_t* track_of(const grund_t* gr, waytype_t wt) {
    return gr ? dynamic_cast<schiene_t*>(gr->get_weg(wt)) : nullptr;
}

// The road sign of way type wt on gr, searched from object position start.
const roadsign_t* sign_of(const grund_t* gr, waytype_t wt, uint8 start = 0) {
    // A tile can carry signs for several ways, so one of another way type is passed over and the
    // search goes on.
    for (uint8 i = start; i < gr->get_top(); i++) {
        const obj_t* o = gr->obj_bei(i);
        if (o && (o->get_typ() == obj_t::roadsign || o->get_typ() == obj_t::signal)) {
            const roadsign_t* rs = static_cast<const roadsign_t*>(o);
            if (rs->get_desc() && rs->get_desc()->get_wtyp() == wt) return rs;
        }
    }
    return nullptr;
}

waytype_t depot_waytype(const obj_t* depot) {
    switch (depot->get_typ()) {
    case obj_t::bahndepot:
        return track_wt;
    case obj_t::tramdepot:
        return tram_wt;
    case obj_t::monoraildepot:
        return monorail_wt;
    case obj_t::maglevdepot:
        return maglev_wt;
    case obj_t::narrowgaugedepot:
        return narrowgauge_wt;
    case obj_t::strassendepot:
        return road_wt;
    case obj_t::schiffdepot:
        return water_wt;
    // Any type not listed above counts as an air depot.
    default:
        return air_wt;
    }
}

} // namespace

rail_vehicle_t::rail_vehicle_t(koord3d pos, const vehicle_desc_t* desc, player_t* player, convoi_t* cn)
    : vehicle_t(pos, desc, player) {
    // Set directly, not through set_convoi(), so that constructing a vehicle reserves no track.
    cnv = cn;
}

rail_vehicle_t::rail_vehicle_t(loadsave_t* file, bool is_first, bool is_last, waytype_t wt) : vehicle_t() {
    rdwr_from_convoi(file);
    if (!file->is_loading()) return;
    // last_loaded_desc carries over from one loaded vehicle to the next, so vehicles must be
    // loaded in convoy order. Clearing it at the first one keeps the previous convoy out of the
    // matching.
    if (is_first) last_loaded_desc = nullptr;
    if (desc) {
        last_loaded_desc = desc;
        return;
    }
    const goods_desc_t* none = goods_manager_t::none;
    const goods_desc_t* g = fracht.empty() ? none : fracht.front().get_desc();
    const bool empty_packet = !fracht.empty() && g == none;
    // Without a descriptor the role is guessed from the load: the first vehicle, one without any
    // packet and one whose packet holds no real goods are taken for engines, the others for
    // wagons.
    const uint32 power = is_first || fracht.empty() || empty_packet ? 500 : 0;
    dbg->warning("rail_vehicle_t::rail_vehicle_t()", "try to find a fitting vehicle for %s.",
                 power != 0 ? "engine" : (g ? g->get_name() : "None"));
    const vehicle_desc_t* prev = last_loaded_desc;
    // A wagon like the previous one is preferred if it can follow itself and carries the same
    // goods. At the end of the train it must also be allowed to run without a trailer.
    if (prev && prev->can_follow(prev) && prev->get_freight_type() == g &&
        (!is_last || prev->get_trailer_count() == 0 || prev->get_trailer(0) == nullptr)) {
        desc = prev;
    } else {
        // Converts the internal speed to km/h with rounding: 1280 gives (6400 + 31) / 64 = 100.
        // The product is formed in 64 bits so that it cannot overflow.
        const sint32 kmh = (sint32)(((sint64)speed_limit * 5 + 31) / 64);
        desc = vehicle_builder_t::get_best_matching(wt, 0, g != none ? 5000 : 0, power, kmh, g, false, prev,
                                                    is_last);
    }
    if (desc) {
        dbg->message("rail_vehicle_t::rail_vehicle_t()", "replaced by %s", desc->get_name());
        calc_image();
    } else {
        dbg->error("rail_vehicle_t::rail_vehicle_t()", "no matching desc found for %s!",
                   g ? g->get_name() : "None");
    }
    // The empty packet may go only now, because its goods type was needed to choose the
    // replacement.
    if (!fracht.empty() && fracht.front().get_amount() == 0) {
        fracht.remove_first();
    }
    if (desc) last_loaded_desc = desc;
}

rail_vehicle_t::~rail_vehicle_t() {
    if (world_teardown_t::active()) return;
    // Only the leading vehicle gives back the route's reservations, starting from the position of
    // the convoy's last vehicle so that the track under the train is covered too.
    if (cnv && cnv != loaded_marker && leading) {
        const route_t* r = cnv->get_route();
        if (r->get_count() > 1 && route_index < r->get_count() && cnv->back()) {
            uint16 sig = 0, cr = 0;
            block_reserver(r, cnv->back()->route_index, sig, cr, target_halt.is_bound() ? 100000 : 1, false,
                           false);
        }
    }
    if (welt) {
        if (schiene_t* sch = track_of(welt->lookup(get_pos()), get_waytype())) {
            // The holder is read from the track itself, since cnv may be null or the marker here.
            sch->unreserve(sch->get_reserved_convoi());
        }
    }
}

schedule_t* rail_vehicle_t::generate_new_schedule() const {
    // The caller takes over the new schedule. Without a descriptor it is a train schedule.
    if (desc && desc->get_waytype() == tram_wt) return new tram_schedule_t();
    return new train_schedule_t();
}

// Works in two stages: first whether the vehicle may use the track at all, then, only for a
// waiting convoy with a target stop, whether the tile is free for it.
bool rail_vehicle_t::check_next_tile(const grund_t* bd, bool coupling) const {
    const schiene_t* sch = track_of(bd, get_waytype());
    if (!sch) return false;
    // One electric vehicle binds the whole train, so a usable convoy is asked before the single
    // vehicle.
    const bool electric =
        cnv && cnv != loaded_marker ? cnv->needs_electrification() : needs_electrification();
    if ((electric && !sch->is_electrified()) || sch->get_max_speed() == 0) return false;
    // A depot on the line blocks it unless it has the same owner and the vehicle's way type.
    if (const depot_t* depot = bd->get_depot()) {
        if (!desc || depot_waytype(depot) != desc->get_waytype() || depot->get_owner() != get_owner())
            return false;
    }
    const bool usable_cnv = cnv && cnv != loaded_marker;
    if (sch->has_sign()) {
        if (const roadsign_t* rs = sign_of(bd, get_waytype())) {
            const roadsign_desc_t* rd = rs->get_desc();
            if (usable_cnv && rd->get_min_speed() != 0 && cnv->get_min_top_speed() < rd->get_min_speed()) {
                return false;
            }
            if (rd->is_private_way()) {
                const uint8 nr = get_player_nr();
                // Each player has one bit: player 3 needs bit 8. Numbers from 16 up are refused
                // before the shift.
                if (nr >= 16 || (rs->get_player_mask() & (1u << nr)) == 0) return false;
            }
        }
    }
    if (!target_halt.is_bound() || !usable_cnv) return true;
    // The tile under the vehicle passes without a reservation test, as the search starts there.
    if (!cnv->is_waiting() || bd->get_pos() == get_pos()) return true;
    if (sch->has_sign()) {
        const roadsign_t* rs = sign_of(bd, get_waytype());
        // The sign marks where the platform search must stop, so tiles behind it are not tried.
        if (rs && rs->get_desc()->is_end_choose_signal()) return false;
    }
    if (sch->can_reserve(cnv->get_handle())) return true;
    if (!coupling) return false;
    for (uint8 i = 1; i < bd->get_top(); i++) {
        const obj_t* o = bd->obj_bei(i);
        const rail_vehicle_t* rv = dynamic_cast<const rail_vehicle_t*>(o);
        if (!rv || rv == this) continue;
        convoi_t* other = rv->get_convoi();
        if (!other || other == loaded_marker) continue;
        // A tile held by another train is still acceptable for coupling if that train is loading
        // and has one of its ends here.
        if (cnv->can_start_coupling(other) && other->is_loading() && (rv->is_last() || rv->is_leading())) {
            return true;
        }
    }
    return false;
}

int rail_vehicle_t::get_cost(const grund_t* gr, const weg_t* w, sint32 max_speed, ribi_t::ribi from) {
    if (!w) return 999;
    const sint32 way_speed = w->get_max_speed();
    // Slower track costs more: for a train at 160, a limit of 160 costs 1, 120 costs 4 - 2 = 2,
    // and 40 costs 4. Testing max_speed first avoids a division by zero.
    int cost = way_speed >= max_speed || max_speed <= 0 ? 1 : 4 - (3 * way_speed) / max_speed;
    const slope_t::type slope = gr->get_weg_hang();
    if (slope != slope_t::flat) cost += 25 * get_sloping_upwards(slope, from);
    return cost;
}

bool rail_vehicle_t::is_target(const grund_t* gr, const grund_t* prev_gr) {
    // Every node of a platform search asks: the cheap stop test first.
    if (!prev_gr || !target_halt.is_bound() || gr->get_halt() != target_halt) return false;
    const waytype_t wt = get_waytype();
    const schiene_t* sch = track_of(gr, wt);
    if (!sch || !cnv || cnv == loaded_marker || !sch->can_reserve(cnv->get_handle())) return false;
    const ribi_t::ribi dir = ribi_type(prev_gr->get_pos(), gr->get_pos());
    if (sch->get_ribi_maske() & dir) return false;
    grund_t* next = nullptr;
    // If the stop continues on the next tile and can be driven on, this is not yet the end of the
    // platform, so the train is drawn up to the far end.
    if (gr->get_neighbour(next, wt, dir) && next->get_halt() == target_halt) {
        const weg_t* nw = next->get_weg(wt);
        if (nw && (nw->get_ribi_maske() & dir) == 0) return false;
    }
    // The platform must hold the train: walk back its length.
    const ribi_t::ribi back = ribi_t::backward(dir);
    const grund_t* cur = gr;
    // gr itself counts as the first tile, so a train of 4 tiles takes 3 steps back. Each step must
    // stay within the same stop.
    for (uint32 n = cnv->get_tile_length(false); n > 1; n--) {
        const weg_t* cw = cur->get_weg(wt);
        if (!cw || (cw->get_ribi_maske() & dir)) return false;
        grund_t* prev = nullptr;
        if (!cur->get_neighbour(prev, wt, back) || prev->get_halt() != target_halt) return false;
        cur = prev;
    }
    return true;
}

bool rail_vehicle_t::calc_route(koord3d start, koord3d ziel, sint32 max_speed, route_t* route) {
    if (cnv && cnv != loaded_marker) cnv->set_next_reservation_index(0);
    // Without a target stop check_next_tile() leaves out its reservation tests, so a normal route
    // may lead over track that is occupied at the moment.
    target_halt = halthandle_t();
    const bool to_end = welt && welt->get_settings().is_advance_to_end();
    const sint32 max_len = to_end ? 8888 : (cnv && cnv != loaded_marker ? cnv->get_tile_length(true) : 1);
    return route->calc_route(welt, start, ziel, this, max_speed, max_len) != route_t::no_route;
}

void rail_vehicle_t::enter_tile(grund_t* gr) {
    vehicle_t::enter_tile(gr);
    if (!gr) return;
    schiene_t* sch = track_of(gr, get_waytype());
    if (!sch) return;
    // Every vehicle books its own freight, but only the leading one books the convoy, so a train
    // is counted once.
    sch->book(total_freight, weg_t::WAY_STAT_GOODS);
    if (leading && cnv && cnv != loaded_marker) {
        sch->book(1, weg_t::WAY_STAT_CONVOIS);
        sch->reserve(cnv->get_handle(), direction);
    }
}

void rail_vehicle_t::leave_tile() {
    vehicle_t::leave_tile();
    // Until the last vehicle has left, the tile still carries the train and must stay reserved.
    if (!last || !welt) return;
    grund_t* gr = welt->lookup(get_pos());
    schiene_t* sch = track_of(gr, get_waytype());
    if (!sch) return;
    sch->unreserve(sch->get_reserved_convoi());
    if (cnv && cnv != loaded_marker) cnv->unreserve_pos(get_pos());
    if (sch->has_signal()) {
        if (signal_t* sig = static_cast<signal_t*>(gr->suche_obj(obj_t::signal))) {
            // The signal goes back to red behind the train.
            sig->set_state(roadsign_t::rot);
            sig->calc_image();
        }
    }
}

void rail_vehicle_t::set_convoi(convoi_t* c) {
    if (c == cnv) return;
    dbg->message("rail_vehicle_t::set_convoi()", "new=%p old=%p", (void*)c, (void*)cnv);
    if (leading) {
        if (cnv && cnv != loaded_marker) {
            const route_t* r = cnv->get_route();
            // Nothing is released close to the end of the route: with 10 tiles, index 7 still
            // releases and index 8 does not. Testing the count first keeps the unsigned
            // subtraction from wrapping.
            if (r->get_count() > 1 && route_index + 1u < r->get_count() - 1u && cnv->back()) {
                uint16 sig = 0, cr = 0;
                block_reserver(r, cnv->back()->route_index, sig, cr, 100000, false, false);
            }
            target_halt = halthandle_t();
        } else if (c && c->get_next_reservation_index() == 0 && c->get_reserved_tiles().empty()) {
            // Reached when a leading vehicle without a real convoy joins one that holds no
            // reservations, as after loading; they are then taken anew.
            const route_t* r = c->get_route();
            const convoi_t::states st = c->get_state();
            if ((r->get_count() < 2 || route_index >= r->get_count() || get_pos() == r->back()) &&
                st != convoi_t::INITIAL && st != convoi_t::LOADING && st != convoi_t::SELF_DESTRUCT) {
                check_for_finish = true;
                dbg->warning("rail_vehicle_t::set_convoi()",
                             "convoi %i had a too high route index! (%i of max %i)", c->get_handle().get_id(),
                             route_index, (int)r->get_count() - 1);
            }
            // One tile before route_index, but not below zero: 5 gives 4, while 1 and 0 both give
            // 0.
            const uint16 start = (uint16)(std::max<uint16>(route_index, 1) - 1);
            c->set_next_stop_index(start);
            if (!check_for_finish && (st == convoi_t::DRIVING || st >= convoi_t::LEAVING_DEPOT)) {
                // Must be read before cnv is overwritten on the next line, or the marker would be
                // lost. cnv is set early because block_reserver() gets no convoy as an argument.
                const bool held_stop = cnv == loaded_marker || loaded_target_halt;
                cnv = c;
                uint16 sig = 0, cr = 0;
                if (block_reserver(r, start, sig, cr, held_stop ? 1001 : 0, true, false)) {
                    // The convoy must stop at whichever comes first, the signal or the crossing.
                    c->set_next_stop_index(std::min(cr, sig));
                }
            }
        }
    }
    vehicle_t::set_convoi(c);
}
