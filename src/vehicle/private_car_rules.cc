// City car road rules: whether a car at the end of its tile may drive onto the next one (roads
// closed to city cars, traffic lights, lanes, crossings, vehicles ahead, junctions that must be
// clear, lane reservations, overtaking and yielding).
#include <algorithm>

#include "boden/grund.h"
#include "boden/wege/strasse.h"
#include "descriptor/citycar_desc.h"
#include "descriptor/roadsign_desc.h"
#include "jorconvoi.h"
#include "jorworld.h"
#include "obj/crossing.h"
#include "obj/roadsign.h"
#include "vehicle/private_car.h"
#include "vehicle/road_vehicle.h"

namespace {

// Passes a null ground through as null, so a map lookup can be handed in unchecked and callers
// test only the road.
strasse_t* road_of(const grund_t* gr) {
    return gr ? static_cast<strasse_t*>(gr->get_weg(road_wt)) : nullptr;
}

// An unplanned position gives ribi_t::none, so equality and mask tests against a real direction
// fail.
ribi_t::ribi dir_between(const koord3d& from, const koord3d& to) {
    if (from == koord3d::invalid || to == koord3d::invalid) return ribi_t::none;
    return ribi_type(from, to);
}

// Relies on the order of the enum: modes sorted before oneway_mode count as one-way too.
bool is_oneway(const strasse_t* s) {
    return s->get_overtaking_mode() <= oneway_mode;
}

// A traffic light is a road sign with more than four images.
const roadsign_t* light_on(const grund_t* gr) {
    const strasse_t* s = road_of(gr);
    if (!s || !s->has_sign()) return nullptr;
    const roadsign_t* rs = static_cast<const roadsign_t*>(gr->suche_obj(obj_t::roadsign));
    return rs && rs->get_desc() && rs->get_desc()->get_count() > 4 ? rs : nullptr;
}

// The const is cast away because callers also send requests to the other car, such as yielding or
// changing lane.
private_car_t* as_city_car(const vehicle_base_t* v) {
    return v && v->get_typ() == obj_t::road_user
               ? dynamic_cast<private_car_t*>(const_cast<vehicle_base_t*>(v))
               : nullptr;
}

convoi_t* convoy_of(const vehicle_base_t* v) {
    return v && v->get_typ() == obj_t::road_vehicle ? static_cast<const vehicle_t*>(v)->get_convoi()
                                                    : nullptr;
}

// The steps a convoy occupies: its length in sixteenths of a tile plus its front vehicle's
// progress, within a 16-bit count.
sint16 steps_of(const convoi_t* cnv) {
    // Adds up in 64 bits and caps afterwards: a length of 20 gives 320 plus the front steps, while
    // 2048 gives at least 32768 and is cut to 32767 instead of turning negative.
    const sint64 steps = (sint64)cnv->get_length() * 16 + cnv->get_front_steps();
    return (sint16)std::min<sint64>(steps, 32767);
}

// The speed compared in lane decisions: a convoy's speed limit, a city car's speed value.
sint32 lane_speed(const vehicle_base_t* v) {
    if (const convoi_t* cnv = convoy_of(v)) return cnv->get_speed_limit();
    if (const private_car_t* c = as_city_car(v)) return c->get_speed_limit();
    return 0;
}

// How fast the vehicle drives now.
sint32 current_speed_of(const vehicle_base_t* v) {
    if (const convoi_t* cnv = convoy_of(v)) return cnv->get_akt_speed();
    if (const private_car_t* c = as_city_car(v)) return c->get_current_speed();
    return 0;
}

// The bound is inclusive: 500 and 563 count as similar, 500 and 564 do not.
bool within_63(sint32 a, sint32 b) {
    return std::abs(a - b) <= 63;
}

} // namespace

// Not a pure query: even when the answer is false it may have set next_lane, reserved tiles,
// slowed the car, ended overtaking or zeroed its lifetime. It checks the next tile, then what lies
// behind a junction or crossing, then whether the blocking vehicle can be overtaken, and last the
// lanes.
bool private_car_t::ist_weg_frei(grund_t* gr) {
    // An overfull tile only makes the car wait, while a missing or closed road below ends it.
    if (gr->get_top() > 200) return false;
    auto vanish = [this]() {
        time_to_life = 0;
        return false;
    };
    // The jam timer is reset because this wait is deliberate. The flag is what the last check of
    // this method reads in a neighbouring car, so that the other one stands back.
    auto wait_and_ask_to_cross = [this]() {
        ms_traffic_jam = 0;
        set_next_cross_lane(true);
        return false;
    };
    // Reservations made earlier in the call were for the lane held before overtaking, so they are
    // given up before the car pulls out.
    auto overtake = [this]() {
        unreserve_all_tiles();
        return true;
    };

    strasse_t* str = road_of(gr);
    if (!str || str->get_citycar_no_entry()) return vanish();
    const strasse_t* current_str = road_of(welt->lookup(get_pos()));
    // With pos_next invalid this is ribi_t::none, which fails the mask test below and ends the car
    // as well.
    const ribi_t::ribi curr_direction = dir_between(get_pos(), pos_next);
    // The road was changed under the car.
    if (!current_str || !(current_str->get_ribi() & curr_direction)) return vanish();

    const roadsign_t* rs = light_on(gr);
    // The light has to release the direction of travel. The car is turned and redrawn because it
    // stays on its tile, and it waits before anything has been reserved.
    if (rs && !(rs->get_dir() & curr_direction)) {
        direction = curr_direction;
        calc_image();
        return false;
    }

    const bool left = welt->get_settings().is_drive_on_left();
    // Turning across the traffic: to the left when driving on the right.
    auto across = [left](ribi_t::ribi arrival) {
        return left ? ribi_t::rotate90(arrival) : ribi_t::rotate90l(arrival);
    };
    // The right-hand side when driving on the right: east for a northbound car. The result is
    // matched with the arms of a junction.
    auto priority_side = [left](ribi_t::ribi arrival) {
        return left ? ribi_t::rotate90l(arrival) : ribi_t::rotate90(arrival);
    };

    // Steps along the route go through idx_in_scope, never plain addition. When the tile after the
    // next is not planned yet, p falls back to pos_next.
    const uint8 idx1 = idx_in_scope(route_index, 1);
    const koord3d pos_next_next = route[idx1];
    const koord3d p = pos_next_next == koord3d::invalid ? pos_next : pos_next_next;
    const bool str_oneway = is_oneway(str);
    const bool current_oneway = is_oneway(current_str);

    // 1 forces the passing lane, -1 forces the normal lane, and 0 lets the car keep the one it is
    // in.
    next_lane = 0;
    // A car that enters a one-way road and turns across the traffic right there sorts itself into
    // the passing lane on entry.
    if (str_oneway && !current_oneway && dir_between(pos_next, pos_next_next) == across(curr_direction)) {
        next_lane = 1;
    }
    if (current_str->get_overtaking_mode() == inverted_mode && str->get_overtaking_mode() != inverted_mode) {
        next_lane = -1;
    } else if (current_oneway && !str_oneway) {
        next_lane = -1;
    }

    // Spans two tiles, so it is diagonal in a bend: east then north gives northeast.
    // next_90direction is the second step alone.
    const ribi_t::ribi next_direction = dir_between(get_pos(), p);
    const ribi_t::ribi next_90direction = dir_between(pos_next, p);
    const vehicle_base_t* obj;
    // The route leads back to the car's own tile, so it turns round on the next one. Obstacles are
    // then sought along the reversed direction and with lane 0, whatever next_lane says.
    if (p == get_pos()) {
        const ribi_t::ribi back = ribi_t::backward(direction);
        obj = no_cars_blocking(gr, nullptr, back, back, back, this, 0);
    } else {
        obj = no_cars_blocking(gr, nullptr, direction, next_direction, next_90direction, this, next_lane);
    }

    const ribi_t::ribi unmasked = str->get_ribi_unmasked();
    // A one-way junction is reserved for the path from the current tile to p, in the lane the car
    // will use. A refusal means waiting.
    if (str_oneway && ribi_t::is_threeway(unmasked)) {
        const bool overtaking_on_tile = next_lane == 1 || (next_lane != -1 && is_overtaking());
        if (!str->reserve(this, overtaking_on_tile, get_pos(), p)) return false;
        reserving_tiles.append(gr->get_pos());
    }

    const ribi_t::ribi curr_90direction = curr_direction;
    // True when the car must not stop on the junction: there is an arm on the priority side, the
    // car turns, or a light stands there. Going straight north with arms north, south and west,
    // driving on the right and without a light, it is false because no arm lies to the east.
    bool int_block = ribi_t::is_threeway(unmasked) && ((unmasked & priority_side(curr_90direction)) ||
                                                       curr_90direction != next_90direction || rs);

    // Oncoming traffic ends overtaking at once.
    if (is_overtaking() && current_str->get_overtaking_mode() != inverted_mode) {
        // Covers the next tile and the one after it, each with the car's own direction there, so
        // that in a bend the opposite direction is judged per tile.
        const struct {
            koord3d at;
            ribi_t::ribi travel;
        } checks[2] = {{pos_next, curr_direction}, {p, dir_between(pos_next, p)}};
        for (const auto& check : checks) {
            const grund_t* g = welt->lookup(check.at);
            if (!g || !is_overtaking()) continue;
            for (uint8 i = 1; i < g->get_top(); i++) {
                const obj_t* o = g->obj_bei(i);
                if (!o || !o->is_moving() || o->get_typ() == obj_t::pedestrian) continue;
                const vehicle_base_t* v = static_cast<const vehicle_base_t*>(o);
                bool not_overtaking;
                if (const convoi_t* cnv = convoy_of(v)) {
                    not_overtaking = cnv->get_overtaking_diff() >= 0;
                } else if (const private_car_t* c = as_city_car(v)) {
                    // The car can find itself here when its route turns back to its own tile,
                    // hence the test against this.
                    not_overtaking = c != this && c->get_overtaking_diff() >= 0;
                } else {
                    continue;
                }
                if (not_overtaking && v->direction != 255 && v->direction == ribi_t::backward(check.travel)) {
                    set_tiles_overtaking(0);
                    break;
                }
            }
        }
    }

    // Look through the junction or crossing ahead.
    uint8 test_index = idx1;
    sint8 lane_of_the_tile = next_lane;
    bool turning = false;
    const overtaking_mode_t mode_of_start_point = str->get_overtaking_mode();
    // Follows the look-through: the overtaking and lane rules further down use the mode of the
    // last tile examined, which need not be the next one.
    overtaking_mode_t mode = str->get_overtaking_mode();
    if (!obj && (str->is_crossing() || int_block)) {
        const grund_t* cur_gr = gr;
        const strasse_t* cur_str = str;
        ribi_t::ribi current_dir = next_direction;
        // Each round asks the level crossing on cur_gr, then tests the tile behind it. With a
        // crossing followed by plain road, the first round finds the plain tile free and ends, so
        // the car has room beyond the rails.
        for (int examined = 1;; examined++) {
            if (cur_str->is_crossing()) {
                crossing_t* cr = static_cast<crossing_t*>(cur_gr->suche_obj(obj_t::crossing));
                if (cr && !cr->request_crossing(this)) return false;
            }
            const koord3d here = route[test_index];
            if (here == koord3d::invalid) break;
            grund_t* tile = welt->lookup(here);
            strasse_t* tile_str = road_of(tile);
            if (!tile_str || tile->get_top() > 250) return vanish();
            mode = tile_str->get_overtaking_mode();

            const koord3d before = route[idx_in_scope(test_index, -1)];
            const koord3d after = route[idx_in_scope(test_index, 1)];
            const ribi_t::ribi arrival = dir_between(before, here);
            const ribi_t::ribi departure = dir_between(here, after);
            const bool tile_oneway = is_oneway(tile_str);
            const ribi_t::ribi tile_unmasked = tile_str->get_ribi_unmasked();
            if (mode_of_start_point <= oneway_mode && !tile_oneway) {
                lane_of_the_tile = -1;
            } else if (mode == inverted_mode) {
                lane_of_the_tile = 1;
            } else if (tile_oneway && turning) {
                lane_of_the_tile = 1;
            }
            if (tile_oneway && ribi_t::is_threeway(tile_unmasked)) {
                const strasse_t* before_str =
                    road_of(before == koord3d::invalid ? nullptr : welt->lookup(before));
                if (before_str && !is_oneway(before_str) && after != koord3d::invalid &&
                    departure == across(arrival)) {
                    // The lane carries over to later rounds, and turning keeps the following
                    // one-way tiles in the passing lane too.
                    lane_of_the_tile = 1;
                    turning = true;
                }
            }

            if (after != koord3d::invalid) {
                obj =
                    no_cars_blocking(tile, nullptr, current_dir, arrival, departure, this, lane_of_the_tile);
            } else if (arrival != current_dir && tile->is_halt()) {
                // A stop at the end of the plan that is reached by a change of direction counts as
                // free, whoever stands on it.
                obj = nullptr;
            } else {
                obj = no_cars_blocking(tile, nullptr, current_dir, arrival, ribi_t::none, this,
                                       lane_of_the_tile);
            }

            const roadsign_t* tile_light = light_on(tile);
            if (tile_light && !(tile_light->get_dir() & arrival)) return false;

            if (tile_oneway && ribi_t::is_threeway(tile_unmasked)) {
                const bool overtaking_on_tile =
                    lane_of_the_tile == 1 || (lane_of_the_tile != -1 && is_overtaking());
                // Without a planned tile after it the car is taken to go straight on.
                const koord3d out = after != koord3d::invalid ? after : here + (here - before);
                // At the end of the plan out is extrapolated: coming from (4,5) onto (5,5) it
                // becomes (6,5).
                if (!tile_str->reserve(this, overtaking_on_tile, before, out)) return false;
                reserving_tiles.append(here);
                // A one-way junction keeps the look-through going as it was.
            } else if (ribi_t::is_threeway(tile_unmasked)) {
                int_block = (tile_unmasked & priority_side(arrival)) || arrival != departure || tile_light;
            } else {
                int_block = false;
            }

            if (obj) {
                // Stepping past the blocked tile makes test_index differ from idx1 even if the
                // first tile looked at was blocked. So on_next below holds only for an obstacle on
                // the next tile itself, the only kind that may be overtaken.
                test_index = idx_in_scope(test_index, 1);
                break;
            }
            // Ends at the first tile where the car may stand, or after four tiles, which bounds
            // the loop on chains of junctions.
            if (!(tile_str->is_crossing() || int_block) || examined >= 4) break;
            cur_gr = tile;
            cur_str = tile_str;
            current_dir = arrival;
            test_index = idx_in_scope(test_index, 1);
        }
    }

    if (obj) {
        const bool on_next = test_index == idx1;
        overtaker_t* ot = const_cast<vehicle_base_t*>(obj)->get_overtaker();
        const sint32 road_limit12 = 12 * str->get_max_speed();
        if (mode <= oneway_mode) {
            if (on_next && ot) {
                if (convoi_t* cnv = convoy_of(obj)) {
                    // A convoy that is already yielding is passed only if it is more than 127
                    // slower: a car at 700 leaves one limited to 600 alone but may pass one
                    // limited to 570.
                    const bool yielding_factor = cnv->get_yielding_quit_index() == -1 ||
                                                 (sint32)get_speed_limit() - cnv->get_speed_limit() > 127;
                    // can_overtake stands last, so it is asked only when the lane plan and an
                    // empty passing lane allow the move. A loading convoy counts as standing
                    // still.
                    if (lane_affinity != -1 && next_lane < 1 && !is_overtaking() &&
                        !other_lane_blocked(false) && yielding_factor &&
                        can_overtake(cnv, cnv->is_loading() ? 0 : cnv->get_akt_speed(), steps_of(cnv))) {
                        return overtake();
                    }
                    const sint32 cnv_max_speed = std::min<sint32>(get_speed_limit(), road_limit12);
                    const sint32 other_max_speed = std::min<sint32>(road_limit12, cnv->get_speed_limit());
                    // A road limit of 50 gives 600. A car capable of 800 behind a convoy limited
                    // to 450 then has 600 - 450 = 150, above the 128 needed to ask the convoy to
                    // make way.
                    const sint32 diff = cnv_max_speed - other_max_speed;
                    if (is_overtaking() && diff > 128) cnv->set_requested_change_lane(true);
                    if (lane_affinity != -1 && next_lane <= 0 && !is_overtaking() && diff > 128) {
                        const road_vehicle_t* rv = static_cast<const road_vehicle_t*>(obj);
                        // b drives beside the vehicle ahead. With the same direction and a similar
                        // speed the two close both lanes, so the one ahead is told to yield.
                        const vehicle_base_t* b = rv->other_lane_blocked(false);
                        if (b && b->direction == rv->direction && within_63(lane_speed(b), rv->speed_limit)) {
                            cnv->yield_lane_space();
                        }
                    }
                } else if (private_car_t* c = as_city_car(obj)) {
                    const bool yielding_factor =
                        c->get_yielding_quit_index() == -1 ||
                        (sint32)get_speed_limit() - (sint32)c->get_speed_limit() > 127;
                    // A city car counts as 256 steps long, one tile on the scale of steps_of: 16
                    // sixteenths times 16.
                    if (lane_affinity != -1 && next_lane < 1 && !is_overtaking() &&
                        !other_lane_blocked(false) && yielding_factor &&
                        can_overtake(c, c->get_current_speed(), 256)) {
                        return overtake();
                    }
                    // The other car's speed value is already cut to its road.
                    const sint32 cnv_max_speed = std::min<sint32>(get_speed_limit(), road_limit12);
                    const sint32 other_max_speed = c->get_speed_limit();
                    const sint32 diff = cnv_max_speed - other_max_speed;
                    if (is_overtaking() && diff > 128) c->set_requested_change_lane(true);
                    if (lane_affinity != -1 && next_lane <= 0 && !is_overtaking() && diff > 128) {
                        const vehicle_base_t* b = c->other_lane_blocked(false);
                        if (b && b->direction == c->direction &&
                            within_63(lane_speed(b), c->get_speed_limit())) {
                            c->yield_lane_space();
                        }
                    }
                }
            }
            // Comes after the overtaking attempt, so a stuck vehicle on a one-way road can still
            // be passed. From the passing lane the car drops back if the other lane is free, but
            // does not move on this call.
            if (const_cast<vehicle_base_t*>(obj)->is_stuck()) {
                if (is_overtaking() && !other_lane_blocked(false)) set_tiles_overtaking(0);
                return false;
            }
        } else if (mode == twoway_mode || mode == loading_only_mode) {
            // Unlike on one-way roads, a stuck vehicle settles the matter before overtaking is
            // considered.
            if (const_cast<vehicle_base_t*>(obj)->is_stuck()) return false;
            if (on_next && ot) {
                // A negative difference lets the car go on without slowing, zero permits an
                // overtaking attempt, and a positive one leaves only following.
                if (ot->get_overtaking_diff() < 0) return true;
                if (ot->get_overtaking_diff() == 0) {
                    if (convoi_t* cnv = convoy_of(obj)) {
                        // Here the speed the convoy can reach counts, not its present one, as it
                        // may accelerate while being passed.
                        if (can_overtake(cnv, cnv->is_loading() ? 0 : cnv->get_max_power_speed(),
                                         steps_of(cnv)))
                            return overtake();
                    } else if (private_car_t* c = as_city_car(obj)) {
                        if (c->get_desc() && can_overtake(c, c->get_desc()->get_topspeed(), 256))
                            return overtake();
                    }
                }
            }
        } else if (const_cast<vehicle_base_t*>(obj)->is_stuck()) {
            return false;
        }
        // Follow the vehicle ahead.
        current_speed = (uint16)(current_speed * 3u / 4u);
    }

    // Lanes. Leaving the passing lane or taking an inverted road waits for a convoy beside the
    // car, never for another city car.
    auto convoy_beside = [this]() { return convoy_of(other_lane_blocked(false)) != nullptr; };
    // The passing lane must be left where overtaking is prohibited, and when a one-way road turns
    // into a two-way one.
    if (is_overtaking() &&
        (mode == prohibited_mode || ((mode == twoway_mode || mode == loading_only_mode) && current_oneway))) {
        if (convoy_beside()) return wait_and_ask_to_cross();
    }
    if (!is_overtaking() && mode == inverted_mode) {
        if (convoy_beside()) return wait_and_ask_to_cross();
        // Inverted roads are driven in the passing lane. Returning here skips the one-way lane
        // rules and the giving way below.
        next_lane = 1;
        return true;
    }
    if (mode <= oneway_mode) {
        if (ribi_t::is_threeway(unmasked)) {
            const vehicle_base_t* v = other_lane_blocked(true);
            // A neighbour at speed 12 or less is ignored; a faster one holds the car back only if
            // the two paths cross.
            if (v && current_speed_of(v) > 12 &&
                judge_lane_crossing(curr_direction, dir_between(pos_next, p),
                                    dir_between(v->get_pos(), v->pos_next), is_overtaking(), false)) {
                return wait_and_ask_to_cross();
            }
        }
        // The car wants the passing lane: it moves over for three tiles if that is free. Beside a
        // vehicle of similar speed it yields so that a gap opens; one much faster or slower clears
        // the space by itself.
        if (lane_affinity == 1 && !is_overtaking()) {
            if (const vehicle_base_t* v = other_lane_blocked(false)) {
                if (within_63(lane_speed(v), get_speed_limit())) yield_lane_space();
            } else {
                set_tiles_overtaking(3);
            }
        }
    }
    if (const vehicle_base_t* v = other_lane_blocked(true)) {
        bool asks = false;
        if (convoi_t* cnv = convoy_of(v)) {
            // A convoy's request counts only while its last vehicle is the one beside the car.
            asks = static_cast<const vehicle_t*>(v)->is_last() && cnv->get_next_cross_lane();
        } else if (private_car_t* c = as_city_car(v)) {
            asks = c->get_next_cross_lane();
        }
        if (asks) {
            // Give way to the vehicle that wants to cross.
            ms_traffic_jam = 0;
            return false;
        }
    }
    // A car that was merely slowed behind another vehicle is refused here too, and asks again
    // later.
    return obj == nullptr;
}
