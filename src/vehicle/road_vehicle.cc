/*
 * Guides a road vehicle over its tiles: it rates and tests them for the route search, claims roads
 * and stop positions ahead, and settles the lane on arrival. calc_route drops the old stop claim,
 * choose_route may pick and claim another position in a crowded stop, and enter_tile and
 * leave_tile book the passage and give the road back. Claimed roads are remembered in
 * reserving_tiles; claimed stop positions are found again through target_halt and the end of the
 * convoy's route. Stop positions therefore have to be released before the route or the convoy
 * pointer changes.
 */
#include "vehicle/road_vehicle.h"

#include <cstdlib>

#include "bauer/goods_manager.h"
#include "bauer/vehikelbauer.h"
#include "boden/grund.h"
#include "boden/wege/strasse.h"
#include "boden/wege/weg.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "dataobj/route.h"
#include "dataobj/translator.h"
#include "descriptor/goods_desc.h"
#include "descriptor/vehicle_desc.h"
#include "jorconvoi.h"
#include "jorhalt.h"
#include "jormesg.h"
#include "jorworld.h"
#include "obj/roadsign.h"
#include "descriptor/roadsign_desc.h"
#include "player/jorplay.h"
#include "utils/cbuffer.h"
#include "utils/log.h"
#include "vehicle/private_car.h"
#include "jorteardown.h"

namespace {

// The road on gr: the first way, or the second of a crossing (only roads carry road_wt).
strasse_t* road_of(const grund_t* gr) {
    return gr ? static_cast<strasse_t*>(gr->get_weg(road_wt)) : nullptr;
}

// The descriptor of the road vehicle read before, for matching a missing one behind it.
const vehicle_desc_t* previous_desc = nullptr;

} // namespace

road_vehicle_t::road_vehicle_t(koord3d pos, const vehicle_desc_t* desc, player_t* player, convoi_t* cn)
    : vehicle_t(pos, desc, player) {
    cnv = cn;
}

road_vehicle_t::road_vehicle_t(loadsave_t* file, bool is_first, bool is_last) : vehicle_t() {
    rdwr_from_convoi(file);
    if (!file->is_loading()) return;
    if (is_first) previous_desc = nullptr;
    if (desc) {
        previous_desc = desc;
    } else {
        const goods_desc_t* g = fracht.empty() ? goods_manager_t::passengers : fracht.front().get_desc();
        if (!g) g = goods_manager_t::passengers;
        dbg->warning("road_vehicle_t::road_vehicle_t()", "try to find a fitting vehicle for %s.",
                     g ? g->get_name() : "None");
        // Converts the internal speed to km/h: 640 gives (3200 + 31) >> 6 = 50. The 64-bit product
        // keeps a large limit from overflowing.
        const sint32 kmh = (sint32)(((sint64)speed_limit * 5 + 31) >> 6);
        desc = vehicle_builder_t::get_best_matching(road_wt, 0, fracht.empty() ? 0 : 50, is_first ? 50 : 0,
                                                    kmh, g, true, previous_desc, is_last);
        if (desc) {
            dbg->message("road_vehicle_t::road_vehicle_t()", "replaced by %s", desc->get_name());
            calc_image();
        }
        // An entry with amount 0 has by now told the match which goods to look for; removing it
        // earlier could make the vehicle count as one for passengers.
        if (!fracht.empty() && fracht.front().get_amount() == 0) fracht.remove_first();
        if (desc) previous_desc = desc;
    }
    last_stop_for_intersection = koord3d::invalid;
    calc_disp_lane();
}

road_vehicle_t::~road_vehicle_t() {
    if (world_teardown_t::active()) return;
    unreserve_all_tiles();
}

void road_vehicle_t::rdwr_from_convoi(loadsave_t* file) {
    vehicle_t::rdwr_from_convoi(file);
    if ((env_t::previous_QELT_data && file->get_version_int() > 120005) || file->get_QELT_version() > 13) {
        pos_prev.rdwr(file);
    } else if (file->is_loading()) {
        // Without a recorded previous tile, enter_tile books the passage by the vehicle's
        // direction instead.
        pos_prev = koord3d::invalid;
    }
}

void road_vehicle_t::calc_disp_lane() {
    const bool left = welt && welt->get_settings().is_drive_on_left();
    const ribi_t::ribi side =
        left ? (ribi_t::ribi)(ribi_t::north | ribi_t::east) : (ribi_t::ribi)(ribi_t::south | ribi_t::west);
    // A diagonal needs just one of its bits on the side: with traffic on the right, south-east
    // contains south and gets lane 1.
    disp_lane = (direction & side) ? 1 : 3;
}

bool road_vehicle_t::check_next_tile(const grund_t* bd) const {
    const weg_t* str = bd->get_weg(road_wt);
    if (!str || str->get_max_speed() == 0) return false;
    // A convoy with an electric engine anywhere needs the overhead line under its front too.
    const bool electric = cnv ? cnv->needs_electrification() : needs_electrification();
    if (electric && !str->is_electrified()) return false;
    if (str->has_sign()) {
        const roadsign_t* rs = static_cast<const roadsign_t*>(bd->suche_obj(obj_t::roadsign));
        const roadsign_desc_t* sign = rs ? rs->get_desc() : nullptr;
        if (sign) {
            // The descriptor's top speed is in km/h, the sign's limit in internal units: 50 km/h
            // becomes 50 * 64 / 5 = 640.
            if (desc && sign->get_min_speed() > 0 && sign->get_min_speed() > desc->get_topspeed() * 64 / 5)
                return false;
            if (sign->is_private_way() && !(rs->get_player_mask() & (1u << get_player_nr()))) return false;
            if (target_halt.is_bound() && cnv && cnv->is_waiting() && sign->is_end_choose_signal())
                return false;
        }
    }
    return true;
}

int road_vehicle_t::get_cost(const grund_t* gr, const weg_t* w, sint32 max_speed, ribi_t::ribi from) {
    if (!w) return 65535;
    int cost = 1;
    const sint32 way_speed = w->get_max_speed();
    // Integer division makes steps of this: at max_speed 100 a road of 80 costs 4 - 240 / 100 = 2
    // and one of 50 costs 4 - 150 / 100 = 3.
    if (max_speed > way_speed && max_speed > 0) cost = 4 - 3 * way_speed / max_speed;
    // A month shorter than the standard one would shift by a negative amount: count from 0.
    const sint32 bits = welt ? welt->get_settings().get_bits_per_month() : 18;
    // The threshold grows with the length of the month: 18 bits give 2 << 2 = 8 convoys, so the
    // ninth adds 1 to the cost.
    const sint32 busy = bits > 16 ? 2 << (bits - 16) : 2;
    if (w->get_statistics(1, weg_t::WAY_STAT_CONVOIS) > busy) cost += 1;
    const slope_t::type slope = gr->get_weg_hang();
    if (slope != slope_t::flat) cost += 15 * get_sloping_upwards(slope, from);
    return cost;
}

bool road_vehicle_t::is_target(const grund_t* gr, const grund_t* prev_gr) {
    if (!cnv || !prev_gr || !welt) return false;
    const halthandle_t halt = gr->get_halt();
    const convoihandle_t self = cnv->get_handle();
    if (!halt.is_bound() || halt != target_halt || !prev_gr) return false;
    // lanes is a bit mask narrowed tile by tile below, as one and the same lane must be free over
    // the convoy's whole length: masks 3, 2 and 1 give 3 & 2 = 2, then 2 & 1 = 0, and the tile is
    // refused.
    uint8 lanes = target_halt->get_empty_lane(gr, self);
    if (!lanes) return false;
    const ribi_t::ribi d = ribi_type(prev_gr->get_pos(), gr->get_pos());
    const strasse_t* str = road_of(gr);
    if (!str || (str->get_ribi_mask_oneway() & d)) return false;
    // Stop at the farthest free tile: one more free tile of the stop ahead rules this one out.
    if (const grund_t* next = welt->lookup(gr->get_pos() + koord(d))) {
        const strasse_t* ns = road_of(next);
        if (next->get_halt() == target_halt && ns && (ns->get_ribi() & d) &&
            !(ns->get_ribi_mask_oneway() & d) && target_halt->get_empty_lane(next, self))
            return false;
    }
    const uint16 len = cnv->get_tile_length();
    koord3d k = gr->get_pos();
    for (uint16 i = 1; i < len; i++) {
        k = k - koord(d);
        const grund_t* back = welt->lookup(k);
        if (!back || back->get_halt() != target_halt) return false;
        lanes &= target_halt->get_empty_lane(back, self);
        if (!lanes) return false;
    }
    return true;
}

void road_vehicle_t::reserve_target_positions(bool reserve) {
    if (!cnv || !target_halt.is_bound() || !welt) return;
    const route_t* r = cnv->get_route();
    const uint32 count = r->get_count();
    const uint16 len = cnv->get_tile_length();
    // Counts back from the route's end and leaves out index 0: a route of 10 tiles and a length of
    // 3 give 9, 8, 7, while 3 tiles and a length of 5 give just 2 and 1. A release reaches the
    // same tiles as long as route and length are unchanged.
    for (uint32 i = 0; i < len && i + 1 < count; i++) {
        grund_t* gr = welt->lookup(r->at((uint16)(count - 1 - i)));
        if (!gr) continue;
        if (reserve) {
            target_halt->reserve_position(gr, cnv->get_handle());
        } else {
            target_halt->unreserve_position(gr, cnv->get_handle());
        }
    }
}

bool road_vehicle_t::calc_route(koord3d start, koord3d ziel, sint32 max_speed, route_t* route) {
    if (!cnv) return false;
    // The release finds its tiles through the convoy's present route, so it has to come before the
    // search may overwrite that route and before target_halt is cleared.
    if (leading && previous_direction != ribi_t::none && target_halt.is_bound())
        reserve_target_positions(false);
    target_halt = halthandle_t();
    const route_t::route_result_t r =
        route->calc_route(welt, start, ziel, this, max_speed, cnv->get_tile_length());
    if (r == route_t::valid_route_halt_too_short && welt && welt->get_message()) {
        cbuffer_t buf;
        buf.printf(translator::translate("Vehicle %s cannot choose because stop too short!"),
                   cnv->get_name());
        const player_t* owner = get_owner();
        welt->get_message()->add_message(
            buf, start.get_2d(), message_t::traffic_jams, owner ? owner->get_player_color1() : 0,
            cnv->front() && cnv->front()->get_desc() ? cnv->front()->get_desc()->get_base_image()
                                                     : IMG_EMPTY);
    }
    return r != route_t::no_route;
}

bool road_vehicle_t::choose_route(sint32& restart_speed, ribi_t::ribi start_direction, uint16 index) {
    if (!cnv || !welt) return true;
    if (cnv->get_schedule_target() != koord3d::invalid) return true;
    route_t* r = cnv->access_route();
    if (r->empty()) return true;
    target_halt = haltestelle_t::get_halt(r->back(), get_owner());
    if (!target_halt.is_bound()) return true;
    const convoihandle_t self = cnv->get_handle();
    const uint32 count = r->get_count();
    const uint16 len = cnv->get_tile_length();
    for (uint32 i = 0; i < len && i + 1 < count; i++) {
        const grund_t* gr = welt->lookup(r->at((uint16)(count - 1 - i)));
        if (!gr || !gr->is_halt() || target_halt->is_reservable(gr, self)) continue;
        // A convoy not yet waiting gives up here, and the costly search is left to a later call.
        // target_halt is cleared on failure because a bound one stands for reserved positions,
        // which other methods would try to release.
        if (!cnv->is_waiting()) {
            restart_speed = -1;
            target_halt = halthandle_t();
            return false;
        }
        if (!target_halt->find_free_position(road_wt, self, obj_t::road_vehicle)) {
            restart_speed = 0;
            target_halt = halthandle_t();
            return false;
        }
        route_t target_rt;
        const sint32 kmh = (sint32)(((sint64)cnv->get_min_top_speed() * 5 + 31) / 64);
        // target_halt stays bound during the search because is_target compares stops with it. The
        // search starts on the tile at index, where the present route is cut.
        if (index < count &&
            target_rt.find_route(welt, r->at(index), this, (uint32)kmh, start_direction,
                                 (uint32)welt->get_settings().get_max_choose_route_steps())) {
            r->remove_koord_from(index);
            r->append(&target_rt);
            reserve_target_positions(true);
            return true;
        }
        target_halt = halthandle_t();
        restart_speed = 0;
        return false;
    }
    reserve_target_positions(true);
    return true;
}

bool road_vehicle_t::reserve_tile(grund_t* gr) {
    strasse_t* str = road_of(gr);
    if (!str || !cnv) return false;
    const route_t* r = cnv->get_route();
    const koord3d next = route_index + 1u < r->get_count() ? r->at((uint16)(route_index + 1)) : gr->get_pos();
    if (!str->reserve(this, cnv->is_overtaking(), get_pos(), next)) return false;
    // Recorded after success alone, so that unreserve_all_tiles does not visit a tile whose claim
    // was refused.
    reserving_tiles.append_unique(gr->get_pos());
    return true;
}

void road_vehicle_t::enter_tile(grund_t* gr) {
    vehicle_t::enter_tile(gr);
    calc_disp_lane();
    strasse_t* str = road_of(gr);
    // pos_prev still names the tile just left; it moves on in the last line because the booking,
    // the reservation test and the one-way test below depend on it.
    const ribi_t::ribi d = pos_prev != koord3d::invalid ? ribi_type(pos_prev, gr->get_pos()) : direction;
    if (str) str->book(total_freight, weg_t::WAY_STAT_GOODS, d);
    if (leading && str && cnv) {
        // Freight is booked by each vehicle but the convoy by its leader: three lorries loaded
        // with 10, 0 and 5 add 15 goods and 1 convoy.
        str->book(1, weg_t::WAY_STAT_CONVOIS, d);
        cnv->update_tiles_overtaking();
        if (next_lane == 1) {
            cnv->set_tiles_overtaking(3);
            next_lane = 0;
        }
        const overtaking_mode_t mode = str->get_overtaking_mode();
        // At a count of 1 the leader has to settle whether to go back. Setting 3 renews the stay
        // on the passing lane; the last branch leaves the count alone and lets it run out.
        if (cnv->get_tiles_overtaking() == 1 && (mode == halt_mode || mode == oneway_mode)) {
            // The passing lane ends here: stay on it while the normal lane is taken.
            if (cnv->get_lane_affinity() == 1) {
                cnv->set_tiles_overtaking(3);
                cnv->set_requested_change_lane(false);
            } else if (vehicle_base_t* blocker = other_lane_blocked(false, 0)) {
                cnv->set_tiles_overtaking(3);
                if (cnv->is_requested_change_lane() || cnv->get_lane_affinity() == -1) {
                    if (blocker->get_typ() == obj_t::road_vehicle) {
                        convoi_t* oc = static_cast<vehicle_t*>(blocker)->get_convoi();
                        // 63 internal units are just under 5 km/h (63 * 5 / 64 = 4.9), so the
                        // blocker is asked to yield when the two limits are nearly equal.
                        if (oc && std::abs(oc->get_speed_limit() - cnv->get_speed_limit()) <= 63)
                            oc->yield_lane_space();
                    } else if (private_car_t* car = dynamic_cast<private_car_t*>(blocker)) {
                        if (std::abs((sint32)car->get_speed_limit() - speed_limit) <= 63)
                            car->yield_lane_space();
                    }
                }
            } else if (str->is_reserved_by_others(this, false, pos_prev, pos_next)) {
                cnv->set_tiles_overtaking(3);
                cnv->set_requested_change_lane(false);
            } else {
                cnv->set_requested_change_lane(false);
            }
        }
        if ((sint32)route_index >= cnv->get_yielding_quit_index()) cnv->quit_yielding_lane();
        if (mode == inverted_mode) cnv->set_tiles_overtaking(1);
        cnv->set_next_cross_lane(false);
        if (str->has_sign()) {
            const roadsign_t* rs = static_cast<const roadsign_t*>(gr->suche_obj(obj_t::roadsign));
            if (rs && rs->get_desc() && rs->get_desc()->is_single_way())
                cnv->calc_lane_affinity(rs->get_lane_affinity());
        }
        if (route_index == cnv->get_lane_affinity_end_index()) cnv->reset_lane_affinity();
        if (pos_prev != koord3d::invalid && welt) {
            if (const grund_t* prev_gr = welt->lookup(pos_prev)) {
                const strasse_t* prev_str = road_of(prev_gr);
                const bool from_one_way = prev_str && (prev_str->get_overtaking_mode() == halt_mode ||
                                                       prev_str->get_overtaking_mode() == oneway_mode);
                // Comes after the settings above so that it wins: a 3 given by next_lane is back
                // at 0 on a road in prohibited_mode.
                if (mode == prohibited_mode ||
                    (from_one_way && (mode == twoway_mode || mode == loading_only_mode)))
                    cnv->set_tiles_overtaking(0);
            }
        }
    }
    pos_prev = gr->get_pos();
}

void road_vehicle_t::leave_tile() {
    vehicle_t::leave_tile();
    if (!welt) return;
    if (strasse_t* str = road_of(welt->lookup(get_pos()))) str->unreserve(this);
    reserving_tiles.remove(get_pos());
}

void road_vehicle_t::unreserve_all_tiles() {
    if (welt) {
        for (const koord3d& k : reserving_tiles)
            if (strasse_t* str = road_of(welt->lookup(k))) str->unreserve(this);
    }
    reserving_tiles.clear();
}

void road_vehicle_t::set_convoi(convoi_t* c) {
    dbg->message("road_vehicle_t::set_convoi()", "%p", (void*)c);
    if (c) {
        const bool had_reservation = loaded_target_halt;
        loaded_target_halt = false;
        vehicle_t::set_convoi(c);
        // Two tiles are the least that reserve_target_positions can work with, since it leaves out
        // the first tile of the route.
        if (had_reservation && leading && c->get_route()->get_count() >= 2) {
            target_halt = haltestelle_t::get_halt(c->get_route()->back(), get_owner());
            reserve_target_positions(true);
        }
    } else {
        // Must run before cnv is cleared; afterwards the release would return at once and the
        // positions would stay taken.
        if (cnv && leading && target_halt.is_bound()) reserve_target_positions(false);
        target_halt = halthandle_t();
        cnv = nullptr;
    }
}

void road_vehicle_t::rotate90() {
    vehicle_t::rotate90();
    if (welt) {
        // Rotation takes the highest y index, not the size: 255 on a map 256 tiles high.
        const sint16 y_size = (sint16)(welt->get_size().y - 1);
        last_stop_for_intersection.rotate90(y_size);
        pos_prev.rotate90(y_size);
        // leave_tile finds entries by comparing them with the vehicle's position, so the list has
        // to turn along with it.
        for (koord3d& k : reserving_tiles) k.rotate90(y_size);
    }
    calc_disp_lane();
}
