// The road rules of road convoys: whether the leading vehicle may drive onto the next tile
// (traffic lights, choose signs, the lanes of one-way roads, crossings, junctions that must be
// clear, lane reservations, overtaking and yielding). Runs every time a convoy reaches the end
// of a tile; it allocates nothing but the reservations it appends.
#include <algorithm>
#include <cstdlib>

#include "boden/grund.h"
#include "boden/wege/strasse.h"
#include "dataobj/crossing_logic.h"
#include "dataobj/route.h"
#include "dataobj/settings.h"
#include "descriptor/citycar_desc.h"
#include "descriptor/roadsign_desc.h"
#include "jorconvoi.h"
#include "jorhalt.h"
#include "jorworld.h"
#include "obj/crossing.h"
#include "obj/roadsign.h"
#include "vehicle/private_car.h"
#include "vehicle/road_vehicle.h"

namespace {

// The most objects a tile may hold and still be entered.
constexpr uint8 max_objects_on_tile = 250;
// Checks on behalf of the convoys behind stop below this depth.
constexpr uint8 max_second_checks = 7;

// Answers null for a missing tile as well as for one without a road, so callers can pass a lookup
// straight in and test one result.
const strasse_t* road_of(const grund_t* gr) {
    return gr ? static_cast<const strasse_t*>(gr->get_weg(road_wt)) : nullptr;
}

// Roads of these modes carry a normal and a passing lane in one direction.
bool is_one_way(sint8 mode) {
    // Relies on the numeric order of the modes: those up to and including oneway_mode count as
    // one-way, so a new mode must be numbered on the right side of that bound.
    return mode <= oneway_mode;
}

// Takes the unmasked directions, so an arm closed by a sign still makes a junction.
bool is_junction(const strasse_t* str) {
    return ribi_t::is_threeway(str->get_ribi_unmasked());
}

// The road's own flag is asked first, which spares the search through the tile's objects where
// there is no sign.
const roadsign_t* sign_on(const grund_t* gr, const strasse_t* str) {
    return str->has_sign() ? static_cast<const roadsign_t*>(gr->suche_obj(obj_t::roadsign)) : nullptr;
}

// A light is told from other signs by its descriptor count alone: 5 is a light, 4 is not.
bool is_traffic_light(const roadsign_t* rs) {
    return rs && rs->get_desc() && rs->get_desc()->get_count() > 4;
}

bool is_choose_sign(const roadsign_t* rs) {
    return rs && rs->get_desc() && rs->get_desc()->is_choose_sign();
}

// The city car behind a mover of type road_user (other road users answer null).
private_car_t* as_city_car(const vehicle_base_t* v) {
    // The type tag is tested before the dynamic_cast sorts out road users that are no city cars.
    // The const is cast away because callers change the car, for example through yield_lane_space.
    if (!v || v->get_typ() != obj_t::road_user) return nullptr;
    return dynamic_cast<private_car_t*>(const_cast<vehicle_base_t*>(v));
}

const road_vehicle_t* as_road_vehicle(const vehicle_base_t* v) {
    return v && v->get_typ() == obj_t::road_vehicle ? static_cast<const road_vehicle_t*>(v) : nullptr;
}

// The bound is inclusive: limits of 640 and 577 match, 640 and 576 do not. As vehicle_t::hop turns
// way speed into a limit by 64 / 5, 63 is just under 5 units of way speed.
bool within_63(sint32 a, sint32 b) {
    return std::abs(a - b) <= 63;
}

// The steps a convoy occupies: its length in sixteenths of a tile times 16 plus the front
// vehicle's progress, cut to the range of the overtaking interface.
sint16 steps_of(const convoi_t* o) {
    // A convoy of length 24 whose front has done 100 steps gives 24 * 16 + 100 = 484. The sum is
    // made in 64 bits so that the cut to 32767 happens before the narrowing cast, not after an
    // overflow.
    const sint64 steps = (sint64)o->get_length() * 16 + o->get_front_steps();
    return (sint16)std::min<sint64>(steps, 32767);
}

} // namespace

// The rules return from many places, so they sit in a method of their own and the release of
// reservations is decided here once, from the result.
bool road_vehicle_t::can_enter_tile(const grund_t* gr, sint32& restart_speed, uint8 second_check_count) {
    const bool allowed = check_road_rules(gr, restart_speed, second_check_count);
    // A convoy that must wait holds no lanes ahead; a check asked for by a convoy behind
    // leaves the reservations of the convoy in front as they are.
    if (!allowed && second_check_count == 0) unreserve_all_tiles();
    return allowed;
}

// Works in stages: signs and lane of entry, blockers on the next tile, reservation, the look past
// crossings and junctions, overtaking or following, and last the lane tail. second_check_count is
// 0 for the convoy's own check and grows by one for each convoy asked on behalf of one behind. The
// waiting state is set and choose_route is called only at 0.
bool road_vehicle_t::check_road_rules(const grund_t* gr, sint32& restart_speed, uint8 second_check_count) {
    // Followers run over tiles their leading vehicle was already admitted to, so they are not
    // checked again.
    if (!leading) return true;
    if (!cnv || !welt) return road_of(gr) != nullptr;

    const grund_t* here = welt->lookup(get_pos());
    if (second_check_count == 0 && here && here->has_two_ways()) {
        // Leaving a crossing with a railway: never stay on the other way's track.
        const weg_t* second = here->get_weg_nr(1);
        // Tram tracks are left out, so a convoy on one goes through the normal rules. For another
        // second way the answer skips everything below, the search for cars ahead included.
        if (second && second->get_waytype() != tram_wt) return true;
    }

    const strasse_t* str = road_of(gr);
    if (!str || gr->get_top() > max_objects_on_tile) return false;

    const route_t* route = cnv->get_route();
    const uint32 n = route->get_count();
    // i is the route index of pos_next. So at(i - 1) is the tile the convoy stands on and at(i +
    // 1) the one after the next, which exists only while i + 1 < n.
    const uint32 i = route_index;
    auto at = [route](uint32 k) { return route->at((uint16)k); };
    const bool left = welt->get_settings().is_drive_on_left();
    // When driving on the right, a convoy heading north has east on its near side and west on its
    // far side; driving on the left swaps the two.
    auto near_side = [left](ribi_t::ribi d) { return left ? ribi_t::rotate90l(d) : ribi_t::rotate90(d); };
    auto far_side = [left](ribi_t::ribi d) { return left ? ribi_t::rotate90(d) : ribi_t::rotate90l(d); };
    auto wait = [&]() {
        restart_speed = 0;
        // Only the own check makes the convoy wait; asking for a convoy behind must not stop
        // the one in front.
        if (second_check_count == 0) cnv->set_state(convoi_t::WAITING_FOR_CLEARANCE);
    };
    // The blocker may be null, since a reservation can fail with no vehicle in sight; that counts
    // as moving traffic. The convoy then slows to three quarters instead of stopping, for example
    // from 400 to 300.
    auto wait_or_follow = [&](const vehicle_base_t* blocker) {
        if (blocker && const_cast<vehicle_base_t*>(blocker)->is_stuck()) {
            wait();
        } else {
            restart_speed = cnv->get_akt_speed() * 3 / 4;
        }
    };
    // The flag is read by the convoy beside, in the last rule of this method: it waits when it
    // sees the request, which opens the gap needed to change lanes.
    auto wait_and_ask_to_cross = [&]() {
        wait();
        cnv->set_next_cross_lane(true);
        return false;
    };
    // Used once can_overtake has agreed. Junctions reserved earlier in this check were taken for
    // the lane before the overtaking, and can_enter_tile releases only after a refusal, so they
    // must be dropped here.
    auto overtake = [&]() {
        unreserve_all_tiles();
        return true;
    };

    // On the last route point pos_next2 falls back to pos_next, so next_direction equals
    // curr_90direction. On a bend from (5,5) over (6,5) to (6,6), curr_90direction is east,
    // next_90direction south and next_direction the diagonal south-east.
    const koord3d pos_next2 = i + 1 < n ? at(i + 1) : pos_next;
    const ribi_t::ribi curr_direction = direction;
    const ribi_t::ribi curr_90direction = ribi_type(get_pos(), pos_next);
    const ribi_t::ribi next_direction = ribi_type(get_pos(), pos_next2);
    const ribi_t::ribi next_90direction = ribi_type(pos_next, pos_next2);
    const strasse_t* current_str = road_of(here);

    // Signs on the next tile; none is looked at on the route's last point.
    const roadsign_t* rs = sign_on(gr, str);
    if (rs && i + 1 < n) {
        // The light lets through the directions held in its mask. A refusal asks for restart speed
        // 16 and leaves the convoy's state alone, unlike wait().
        if (is_traffic_light(rs) && !(rs->get_dir() & curr_90direction)) {
            restart_speed = 16;
            return false;
        }
        // The sign counts for the direction in which the route leaves its tile, and only while no
        // target stop is bound; otherwise a new choice would be made at each further check.
        if (is_choose_sign(rs) && rs->get_dir() == ribi_type(pos_next, at(i + 1)) &&
            !target_halt.is_bound()) {
            // Choosing is left to the convoy's own check; one made for a convoy behind must not
            // pick a route here.
            if (second_check_count != 0) return false;
            if (!choose_route(restart_speed, rs->get_dir(), (uint16)i)) return false;
        }
    }

    // The lane of entry: the passing lane from a side road turning to the far side onto a
    // one-way road; the normal lane when a one-way road ends.
    next_lane = 0;
    // next_lane is 1 for the passing lane, -1 for the normal lane and 0 for keeping the present
    // one. Example when driving on the right: arriving northwards from a two-way side road and
    // turning west, the far side, onto a one-way road gives 1.
    if (is_one_way(str->get_overtaking_mode()) && is_junction(str) && i > 0 && i + 1 < n) {
        const strasse_t* from = road_of(welt->lookup(at(i - 1)));
        const strasse_t* to = road_of(welt->lookup(at(i + 1)));
        if (from && to && !is_one_way(from->get_overtaking_mode()) && is_one_way(to->get_overtaking_mode()) &&
            next_90direction == far_side(curr_90direction))
            next_lane = 1;
    }
    if (current_str) {
        // Leaving an inverted road also leads back to the normal lane. This rule runs second, so
        // its -1 replaces a 1 set above when both match.
        const sint8 cm = current_str->get_overtaking_mode(), sm = str->get_overtaking_mode();
        if ((cm == inverted_mode && sm != inverted_mode) || (is_one_way(cm) && !is_one_way(sm)))
            next_lane = -1;
    }

    const vehicle_base_t* obj =
        no_cars_blocking(gr, cnv, curr_direction, next_direction, next_90direction, next_lane);
    // One past the route index of the last tile searched for blockers: i + 1 means that obj stands
    // on the next tile itself.
    uint32 test_index = i + 1;

    auto overtaking_on = [this](sint8 lane) {
        return lane == 1 ? true : lane == -1 ? false : cnv->is_overtaking();
    };
    strasse_t* reservable = const_cast<strasse_t*>(str);
    if (is_one_way(str->get_overtaking_mode()) && is_junction(str)) {
        // Lane 0 reserves for the lane the convoy drives in now, through overtaking_on. The
        // reservation covers the path from the present tile to the tile after the junction, so it
        // has to come after the lane of entry is known.
        if (!reservable->reserve(this, overtaking_on(next_lane), get_pos(), pos_next2)) {
            wait_or_follow(obj);
            return false;
        }
        // The tile is noted for the later release; append_unique keeps a repeated check from
        // entering it twice.
        reserving_tiles.append_unique(gr->get_pos());
    }

    // Junctions that must be clear before entering.
    auto must_be_clear = [&](const strasse_t* s, ribi_t::ribi arrival, ribi_t::ribi departure,
                             const roadsign_t* sign) {
        // Going straight through a junction without a light needs no clear exit if there is no arm
        // on the near side. Driving on the right and heading east, an arm to the south makes the
        // rule apply, one to the north alone does not.
        return is_junction(s) && ((s->get_ribi_unmasked() & near_side(arrival)) || arrival != departure ||
                                  is_traffic_light(sign));
    };
    const bool int_block = must_be_clear(str, curr_90direction, next_90direction, rs);
    if (int_block && welt->get_settings().is_stop_at_intersection_without_traffic_light()) {
        const ribi_t::ribi masked = str->get_ribi();
        // No stop is due with priority, on a turn to the near side, after a stop already made for
        // this tile, where the masked road leaves a single direction, at a light, or on a turn
        // when nobody can come from opposite the exit. For the last case, a turn from north to
        // west looks for an open arm to the east.
        const bool exempt =
            (str->get_prior_direction() & curr_90direction) ||
            next_90direction == near_side(curr_90direction) || last_stop_for_intersection == gr->get_pos() ||
            ribi_t::is_single(masked) ||
            (curr_90direction != next_90direction && !(masked & ribi_t::backward(next_90direction))) ||
            is_traffic_light(rs);
        // Speed 64 equals 5 units of way speed; a convoy this slow or slower passes without a
        // stop. The tile is stored before refusing, so the next check finds it exempt and the
        // convoy does not stop here twice.
        if (!exempt && cnv->get_akt_speed() > 64) {
            restart_speed = 0;
            last_stop_for_intersection = gr->get_pos();
            return false;
        }
    }

    // Oncoming traffic on the next two tiles ends an overtaking at once.
    if (cnv->is_overtaking() && current_str && current_str->get_overtaking_mode() != inverted_mode) {
        for (uint32 k = i; k <= i + 1 && k < n; k++) {
            const grund_t* g = welt->lookup(at(k));
            if (!g) {
                if (second_check_count == 0) cnv->suche_neue_route();
                return false;
            }
            // The second tile is compared with the direction in which the route leaves the next
            // tile, so a bend does not hide oncoming traffic.
            const ribi_t::ribi d = k == i ? curr_90direction : get_next_90direction();
            for (uint8 j = 1; j < g->get_top(); j++) {
                const obj_t* o = g->obj_bei(j);
                if (!o || !o->is_moving() || o->get_typ() == obj_t::pedestrian) continue;
                const vehicle_base_t* v = static_cast<const vehicle_base_t*>(o);
                if (const road_vehicle_t* rv = as_road_vehicle(v)) {
                    const convoi_t* oc = rv->get_convoi();
                    // Vehicles that are overtaking themselves are not counted as oncoming, nor are
                    // those of the own convoy.
                    if (!oc || oc == cnv || oc->is_overtaking()) continue;
                } else if (o->get_typ() != obj_t::road_user || v->is_overtaking()) {
                    continue;
                }
                // Compares where the other will go, not how it is drawn; a vehicle whose next tile
                // is its own gives none and is ignored.
                const ribi_t::ribi their = ribi_type(v->get_pos(), v->pos_next);
                if (their != ribi_t::none && their == ribi_t::backward(d)) {
                    cnv->set_tiles_overtaking(0);
                    break;
                }
            }
            // The break above leaves only the loop over objects; with the overtaking ended, the
            // second tile needs no look.
            if (!cnv->is_overtaking()) break;
        }
    }

    // Look through crossings and junctions that must be clear, up to three tiles beyond the
    // next one.
    const grund_t* last_gr = gr;
    const strasse_t* last_str = str;
    bool last_int_block = int_block;
    uint32 last_index = i;
    // Tells a blocker beyond the next tile from one on it; only the former may be asked below
    // whether it will move on.
    bool found_beyond = false;
    {
        sint8 lane_of_the_tile = next_lane;
        const sint8 mode_of_start_point = str->get_overtaking_mode();
        bool turning = false;
        ribi_t::ribi arrival = next_90direction;
        ribi_t::ribi current = next_direction;
        // A convoy must not come to rest on a crossing or in a junction that must be clear, so the
        // search goes on until a tile is neither. With t from i + 1 to i + 3 it ends after three
        // tiles, at the route's end or at the first blocker.
        for (uint32 t = i + 1; !obj && (last_str->is_crossing() || last_int_block) && t < n && t < i + 4;
             t++) {
            if (last_str->is_crossing()) {
                const crossing_t* cr = static_cast<const crossing_t*>(last_gr->suche_obj(obj_t::crossing));
                // The crossing is asked before the tile behind it is examined; a refusal stops the
                // convoy in front of it without setting the waiting state.
                if (cr && cr->get_logic() && !cr->get_logic()->request_crossing(this)) {
                    restart_speed = 0;
                    return false;
                }
            }
            const grund_t* g = welt->lookup(at(t));
            const strasse_t* s = road_of(g);
            if (!g || !s) {
                if (second_check_count == 0) cnv->suche_neue_route();
                return false;
            }
            if (g->get_top() > max_objects_on_tile) return false;

            const sint8 m = s->get_overtaking_mode();
            // Follows the lane the convoy will have on this tile: normal when a one-way road ends,
            // passing when an inverted road begins. turning keeps the passing lane for the one-way
            // tiles after a far-side turn.
            if (is_one_way(mode_of_start_point) && !is_one_way(m)) {
                lane_of_the_tile = -1;
            } else {
                if (!is_one_way(mode_of_start_point) && m == inverted_mode) {
                    lane_of_the_tile = 1;
                } else if (is_one_way(m) && turning) {
                    lane_of_the_tile = 1;
                }
                if (is_one_way(m) && is_junction(s) && t + 1 < n) {
                    const strasse_t* before = road_of(welt->lookup(at(t - 1)));
                    if (before && !is_one_way(before->get_overtaking_mode()) &&
                        ribi_type(at(t), at(t + 1)) == far_side(ribi_type(at(t - 1), at(t)))) {
                        turning = true;
                        lane_of_the_tile = 1;
                    }
                }
            }

            const ribi_t::ribi departure =
                t + 1 < n ? ribi_type(at(t), at(t + 1)) : (ribi_t::ribi)ribi_t::none;
            if (t + 1 < n) {
                const ribi_t::ribi next_dir = ribi_type(at(t - 1), at(t + 1));
                obj = no_cars_blocking(g, cnv, current, next_dir, departure, lane_of_the_tile);
                current = next_dir;
            } else {
                const ribi_t::ribi d = ribi_type(at(t - 1), at(t));
                // The last route point has no departure, so 0 is passed. A stop tile there that is
                // reached with a change of direction is not searched and counts as free.
                obj = d != current && g->is_halt()
                          ? nullptr
                          : no_cars_blocking(g, cnv, current, d, 0, lane_of_the_tile);
                current = d;
            }
            test_index = t + 1;

            const roadsign_t* sign = sign_on(g, s);
            if (sign) {
                if (is_traffic_light(sign) && !(sign->get_dir() & arrival)) {
                    restart_speed = 16;
                    return false;
                }
                if (is_choose_sign(sign) && sign->get_dir() == arrival && !target_halt.is_bound()) {
                    if (second_check_count != 0) return false;
                    if (!choose_route(restart_speed, arrival, (uint16)t)) return false;
                }
            }

            if (is_one_way(m) && is_junction(s)) {
                // At the route's end the junction is reserved with its own tile as exit.
                const koord3d to = t + 1 < n ? at(t + 1) : at(t);
                if (!const_cast<strasse_t*>(s)->reserve(this, overtaking_on(lane_of_the_tile), at(t - 1),
                                                        to)) {
                    wait_or_follow(obj);
                    return false;
                }
                reserving_tiles.append_unique(g->get_pos());
            }

            // Stored before the test for a blocker, so that str, last_int_block and last_index
            // describe the tile where the search ended, blocked or not.
            last_gr = g;
            last_str = s;
            last_index = t;
            last_int_block = must_be_clear(s, arrival, departure, sign);
            if (obj) {
                found_beyond = true;
                break;
            }
            arrival = departure;
        }
    }
    str = last_str;
    // From here on str and mode belong to the last tile examined, which may lie up to three tiles
    // past gr.
    const sint8 mode = str->get_overtaking_mode();

    if (obj) {
        // A blocker beyond the junction that will move on itself lets this convoy go.
        if (found_beyond && !str->is_crossing() && !last_int_block) {
            // Asking the convoy ahead may make it ask the next one. In a ring of waiting convoys
            // that would never end, so a check with count 8 refuses instead of asking further.
            if (second_check_count > max_second_checks) return false;
            if (const road_vehicle_t* rv = as_road_vehicle(obj)) {
                convoi_t* oc = rv->get_convoi();
                // The front vehicle is asked, since the rules apply to the leading one alone. Its
                // restart speed goes into a local variable and does not replace ours.
                vehicle_t* first = oc ? oc->front() : nullptr;
                sint32 their_restart = -1;
                if (first && first->route_index < oc->get_route()->get_count() &&
                    first->can_enter_tile(their_restart, (uint8)(second_check_count + 1)))
                    return true;
            }
        }
        if (second_check_count == 0) {
            overtaker_t* other = const_cast<vehicle_base_t*>(obj)->get_overtaker();
            // Overtaking starts from right behind the blocker; a tile in halt_mode may be one
            // further away.
            const bool next_or_stop_tile = test_index == i + 1 || (test_index == i + 2 && mode == halt_mode);
            if (is_one_way(mode)) {
                if (next_or_stop_tile && other) {
                    // Both limits are cut to what the road allows, so a lead that cannot be driven
                    // here does not count. With road speed 50 the cut is 600: limits of 1280 and
                    // 640 both become 600 and diff is 0.
                    const sint32 road_limit = 12 * str->get_max_speed();
                    const bool may_start =
                        cnv->get_lane_affinity() != -1 && next_lane <= 0 && !cnv->is_overtaking();
                    if (const road_vehicle_t* rv = as_road_vehicle(obj)) {
                        convoi_t* o = rv->get_convoi();
                        // A vehicle that is yielding, its index no longer -1, is passed only if we
                        // are more than 127 faster.
                        const bool yielding_factor =
                            o->get_yielding_quit_index() == -1 || speed_limit - o->get_speed_limit() > 127;
                        // can_overtake comes last, so it is asked only when the other conditions
                        // hold. A loading convoy counts as standing.
                        if (may_start && !other_lane_blocked(false, 0) && yielding_factor &&
                            cnv->can_overtake(o, o->get_state() == convoi_t::LOADING ? 0 : o->get_akt_speed(),
                                              steps_of(o)))
                            return overtake();
                        const sint32 diff = std::min(cnv->get_speed_limit(), road_limit) -
                                            std::min(o->get_speed_limit(), road_limit);
                        // We are on the passing lane behind someone over 128 slower, about 10
                        // units of way speed, so that one is asked to clear the lane.
                        if (cnv->is_overtaking() && diff > 128) o->set_requested_change_lane(true);
                        if (may_start && diff > 128) {
                            // Two vehicles of about equal speed side by side close both lanes. The
                            // one ahead of us is told to yield so that a gap forms.
                            const vehicle_base_t* b = rv->other_lane_blocked(false, 0);
                            if (b && b->direction == rv->direction) {
                                const private_car_t* bc = as_city_car(b);
                                const road_vehicle_t* bv = as_road_vehicle(b);
                                if ((bc && within_63(bc->get_speed_limit(), rv->speed_limit)) ||
                                    (bv && bv->get_convoi() &&
                                     within_63(bv->get_convoi()->get_speed_limit(), o->get_speed_limit())))
                                    o->yield_lane_space();
                            }
                        }
                    } else if (private_car_t* c = as_city_car(obj)) {
                        const sint32 their_limit = c->get_speed_limit();
                        const bool yielding_factor =
                            c->get_yielding_quit_index() == -1 || speed_limit - their_limit > 127;
                        // A city car is taken as 256 steps long, one full tile in the measure of
                        // steps_of.
                        if (may_start && !other_lane_blocked(false, 0) && yielding_factor &&
                            cnv->can_overtake(other, c->get_current_speed(), 256))
                            return overtake();
                        const sint32 diff = speed_limit - their_limit;
                        if (cnv->is_overtaking() && diff > 128) c->set_requested_change_lane(true);
                        if (may_start && diff > 128) {
                            const vehicle_base_t* b = c->other_lane_blocked(false);
                            if (b && b->direction == c->direction) {
                                const private_car_t* bc = as_city_car(b);
                                const road_vehicle_t* bv = as_road_vehicle(b);
                                if ((bv && bv->get_convoi() &&
                                     within_63(bv->get_convoi()->get_speed_limit(), their_limit)) ||
                                    (bc && within_63(bc->get_speed_limit(), their_limit)))
                                    c->yield_lane_space();
                            }
                        }
                    }
                }
                if (const_cast<vehicle_base_t*>(obj)->is_stuck()) {
                    wait();
                    // Behind a stuck vehicle on the passing lane the convoy gives that lane up,
                    // provided the other one is free beside it.
                    if (cnv->is_overtaking() && !other_lane_blocked(false, 0)) cnv->set_tiles_overtaking(0);
                } else {
                    restart_speed = cnv->get_akt_speed() * 3 / 4;
                }
            } else if (mode == prohibited_mode || mode == inverted_mode) {
                wait_or_follow(obj);
            } else if (const_cast<vehicle_base_t*>(obj)->is_stuck()) {
                wait();
            } else {
                bool done = false;
                if (test_index == i + 1 && other) {
                    // A vehicle on the next tile that is itself overtaking does not hold this
                    // convoy back.
                    if (other->is_overtaking()) return true;
                    if (other->get_overtaking_diff() == 0) {
                        if (const road_vehicle_t* rv = as_road_vehicle(obj)) {
                            convoi_t* o = rv->get_convoi();
                            // Here the speed the other can reach is compared, not its present
                            // speed as on one-way roads, since it may accelerate while being
                            // passed.
                            done = cnv->can_overtake(
                                o, o->get_state() == convoi_t::LOADING ? 0 : o->get_max_power_speed(),
                                steps_of(o));
                        } else if (private_car_t* c = as_city_car(obj)) {
                            done =
                                c->get_desc() && cnv->can_overtake(other, c->get_desc()->get_topspeed(), 256);
                        }
                    }
                }
                if (done) return overtake();
                restart_speed = cnv->get_akt_speed() * 3 / 4;
            }
        }
    }

    // The lane tail: leaving the passing lane, ending at a stop, inverted roads and junctions
    // of one-way roads need the other lane free of road vehicles.
    const sint8 offset = (sint8)(last_index - i);
    auto road_vehicle_beside = [&](bool only_top, sint8 off) {
        return as_road_vehicle(other_lane_blocked(only_top, off));
    };
    if (cnv->is_overtaking() &&
        (mode == prohibited_mode || ((mode == twoway_mode || mode == loading_only_mode) && current_str &&
                                     is_one_way(current_str->get_overtaking_mode())))) {
        if (road_vehicle_beside(false, offset)) return wait_and_ask_to_cross();
    }
    // Applies when the next tile is the last of the route and a stop: the convoy has to be back on
    // the normal lane to halt there. Tiles in halt_mode are not affected.
    if (cnv->is_overtaking() && mode == oneway_mode && i + 1 == n &&
        haltestelle_t::get_halt(at(n - 1), get_owner()).is_bound() && last_gr->get_weg_ribi(road_wt) != 0) {
        if (road_vehicle_beside(false, offset)) return wait_and_ask_to_cross();
    }
    // An inverted road is driven on the passing lane, so that lane has to be free before the
    // convoy enters with next_lane 1.
    if (!cnv->is_overtaking() && mode == inverted_mode) {
        if (road_vehicle_beside(false, offset)) return wait_and_ask_to_cross();
        next_lane = 1;
        return true;
    }
    // Goes back to the next tile, because str may have moved on. A neighbour at speed 12 or less
    // is ignored; a faster one matters only if judge_lane_crossing finds that the two paths cross.
    if (const strasse_t* next_str = road_of(gr);
        next_str && is_one_way(next_str->get_overtaking_mode()) && is_junction(next_str)) {
        if (const road_vehicle_t* b = road_vehicle_beside(true, 0)) {
            const convoi_t* bc = b->get_convoi();
            if (bc && bc->get_akt_speed() > 12 &&
                judge_lane_crossing(curr_90direction, next_90direction, ribi_type(b->get_pos(), b->pos_next),
                                    cnv->is_overtaking(), false))
                return wait_and_ask_to_cross();
        }
    }

    // Lane affinity: move to the passing lane when it is free, or make room for a vehicle of
    // about our speed beside us.
    if (is_one_way(mode) && cnv->get_lane_affinity() == 1 && !cnv->is_overtaking()) {
        const vehicle_base_t* b = other_lane_blocked(false, 0);
        if (!b) {
            cnv->set_tiles_overtaking(3);
        } else {
            const road_vehicle_t* bv = as_road_vehicle(b);
            const private_car_t* bc = as_city_car(b);
            if ((bv && bv->get_convoi() &&
                 within_63(bv->get_convoi()->get_speed_limit(), cnv->get_speed_limit())) ||
                (bc && within_63(bc->get_speed_limit(), speed_limit)))
                cnv->yield_lane_space();
        }
    }

    // Give way to a vehicle beside us that asked to cross into our lane.
    if (const vehicle_base_t* b = other_lane_blocked(true, 0)) {
        const road_vehicle_t* bv = as_road_vehicle(b);
        private_car_t* bc = as_city_car(b);
        // The request is honoured once the other convoy's last vehicle is beside our front: the
        // rest of it is then ahead, and waiting lets it move in before us.
        if ((bv && bv->is_last() && bv->get_convoi() && bv->get_convoi()->get_next_cross_lane()) ||
            (bc && bc->get_next_cross_lane())) {
            wait();
            return false;
        }
    }

    // A blocker that was neither overtaken nor expected to move on still refuses the tile, even
    // when the lane rules had no objection.
    return obj == nullptr;
}
