// Lanes and overtaking of city cars: the passing test over the road ahead, the lane bookkeeping
// on entering a tile, lane affinity from lane signs, cross-lane requests, yielding, and the
// search for vehicles in the other lane. All of it runs in the car's frame step and allocates
// nothing.
#include <algorithm>

#include "boden/grund.h"
#include "boden/wege/strasse.h"
#include "dataobj/settings.h"
#include "descriptor/citycar_desc.h"
#include "descriptor/roadsign_desc.h"
#include "display/viewport.h"
#include "display/image_store.h"
#include "jorconvoi.h"
#include "jorworld.h"
#include "obj/roadsign.h"
#include "vehicle/private_car.h"
#include "vehicle/vehicle.h"

namespace {

// The longest passing zone a car looks at, in tiles; farther passes are refused.
constexpr sint32 max_overtaking_tiles = 126;
// Tiles of oncoming traffic checked at most behind the passing zone.
constexpr sint32 max_oncoming_tiles = 255;

const strasse_t* road_of(const grund_t* gr) {
    return gr ? static_cast<const strasse_t*>(gr->get_weg(road_wt)) : nullptr;
}

bool is_one_way(sint8 mode) {
    return mode <= oneway_mode;
}

sint32 kmh_to_speed(sint32 kmh) {
    return kmh * 64 / 5;
}

// Steps across a tile whose road runs in those directions.
sint32 tile_steps(ribi_t::ribi masked) {
    return ribi_t::is_straight(masked) ? 256 : vehicle_base_t::get_diagonal_vehicle_steps_per_tile();
}

// A mover on a tile that keeps a car from passing there: one with an overtaking side that is
// neither the passed one nor the passer, or a road mover without one that is no pedestrian.
bool blocks_passing(obj_t* o, const overtaker_t* other, const overtaker_t* self) {
    if (!o || !o->is_moving()) return false;
    vehicle_base_t* v = static_cast<vehicle_base_t*>(o);
    if (const overtaker_t* ot = v->get_overtaker()) return ot != other && ot != self;
    return v->get_waytype() == road_wt && v->get_typ() != obj_t::pedestrian;
}

// Whether a mover drives (a convoy's vehicle by its convoy).
bool is_moving_now(const vehicle_base_t* v) {
    // Anything that is neither a convoy's vehicle nor a city car counts as standing, as does a
    // vehicle without a convoy.
    if (v->get_typ() == obj_t::road_vehicle) {
        const convoi_t* c = static_cast<const vehicle_t*>(v)->get_convoi();
        return c && c->get_akt_speed() > 0;
    }
    if (const private_car_t* car = dynamic_cast<const private_car_t*>(v))
        return car->get_current_speed() != 0;
    return false;
}

// The speed a vehicle beside us is compared with: a convoy's speed limit, a city car's value.
sint32 lane_speed_of(const vehicle_base_t* v) {
    if (v->get_typ() == obj_t::road_vehicle) {
        const convoi_t* c = static_cast<const vehicle_t*>(v)->get_convoi();
        return c ? c->get_speed_limit() : 0;
    }
    if (const private_car_t* car = dynamic_cast<const private_car_t*>(v)) return car->get_speed_limit();
    return 0;
}

// Makes v slow down to let us change lanes.
void make_yield(vehicle_base_t* v) {
    if (v->get_typ() == obj_t::road_vehicle) {
        if (convoi_t* c = static_cast<vehicle_t*>(v)->get_convoi()) c->yield_lane_space();
    } else if (private_car_t* car = dynamic_cast<private_car_t*>(v)) {
        car->yield_lane_space();
    }
}

// The tile counters are signed 8-bit values. A long standing convoy could ask for more, and 130
// would wrap to a negative count, which means a different lane state.
sint8 clamp_tiles(sint32 v) {
    return (sint8)std::min<sint32>(v, 127);
}

} // namespace

// The lower of the car's top speed and the road's limit, in internal units. It is 0 without a road
// or descriptor, which also makes yield_lane_space() ignore requests.
uint16 private_car_t::get_speed_limit() const {
    const strasse_t* str = welt ? road_of(welt->lookup(get_pos())) : nullptr;
    if (!str || !desc) return 0;
    const sint32 road = kmh_to_speed(std::max<sint32>(str->get_max_speed(), 0));
    return (uint16)std::min<sint32>(desc->get_topspeed(), road);
}

// Tests whether the car can pass other, whose length is steps_other. Success starts the pass by
// setting the tile counter; a refusal leaves the lane state untouched.
bool private_car_t::can_overtake(overtaker_t* other, sint32 other_speed, sint16 steps_other) {
    if (!welt || !desc || !other) return false;
    const grund_t* gr = welt->lookup(get_pos());
    const strasse_t* str = road_of(gr);
    if (!str) return false;
    const sint8 overtaking_mode = str->get_overtaking_mode();
    // If the other one is passing somebody itself, a further pass is possible only on one-way
    // roads.
    if (other->get_tiles_overtaking() != 0) {
        if (!is_one_way(overtaking_mode)) return false;
    } else if (overtaking_mode == prohibited_mode) {
        return false;
    }

    if (other_speed == 0) {
        // A standing vehicle: the tiles it covers and two more must be free and plain.
        const ribi_t::ribi dir = direction & str->get_ribi();
        // For 600 steps n is 599 / 256 = 2, so four tiles ahead are checked and the counter is set
        // to 5.
        const sint32 n = (steps_other - 1) / 256;
        for (sint32 k = 1; k <= n + 2; k++) {
            // Tiles are taken in a straight line at the car's own height; this test does not
            // follow bends or slopes.
            const koord3d check_pos(get_pos().get_2d() + koord(dir) * (sint16)k, get_pos().z);
            const grund_t* g = welt->lookup(check_pos);
            const strasse_t* s = road_of(g);
            if (!s || s->is_crossing()) return false;
            if (ribi_t::is_threeway(s->get_ribi()) && !is_one_way(s->get_overtaking_mode())) return false;
            // Occupants matter only where the passing lane is also the oncoming one, so one-way
            // roads skip this search.
            if (s->get_overtaking_mode() > oneway_mode) {
                for (uint8 j = 1; j < g->get_top(); j++)
                    if (blocks_passing(g->obj_bei(j), other, this)) return false;
            }
        }
        set_tiles_overtaking(clamp_tiles(n + 3));
        return true;
    }

    // Roads of this mode allow passing a standing vehicle, handled above, but not a moving one.
    if (overtaking_mode == loading_only_mode) return false;
    const sint32 topspeed = desc->get_topspeed();
    const sint32 diff_speed = (sint32)current_speed - other_speed;
    // A lead of 63 units, a little under 5 km/h, is too small. The test also guarantees a positive
    // divisor below.
    if (diff_speed <= 63) return false;
    // Steps needed to get past. At speed and top speed 640, behind a vehicle of 256 steps doing
    // 320, this is 640 * (256 + 160) / 320 = 832, which takes four straight tiles. Using the
    // larger speed difference allows for the car still accelerating.
    sint64 distance =
        (sint64)current_speed * (steps_other + 160) / std::max<sint32>(topspeed - other_speed, diff_speed);
    sint32 n_tiles = 0;
    // Counts steps in phase 1, then becomes a time scaled by 65536. Four straight tiles at 640
    // give 1024 * 65536 / 640 = 104857. Oncoming traffic at 640 takes 26214 per tile, so after
    // four tiles 1 is left and a fifth is looked at.
    sint64 time_overtaking = 0;
    koord3d check_pos = get_pos(), prev_pos = get_pos();
    ribi_t::ribi dir = str->get_ribi() & direction;
    // Height of the walk. It is raised on tiles whose road has a positive offset, so that the
    // straight lookup finds the next tile above a slope.
    sint8 h = get_pos().z;
    const grund_t* g = gr;
    const strasse_t* s = str;

    // The next tile of the way from g: straight on, or the one road exit that is not the way
    // back; null with ambiguous set when there are two or more.
    bool ambiguous = false;
    // Reads g, s, dir, check_pos and prev_pos by reference, so both phases must call it before
    // moving these on to the next tile.
    auto next_tile = [&]() -> const grund_t* {
        ambiguous = false;
        const ribi_t::ribi masked = s->get_ribi();
        const grund_t* to = nullptr;
        if (!ribi_t::is_threeway(masked))
            to = welt->lookup(koord3d(check_pos.get_2d() + koord((ribi_t::ribi)(dir & masked)), h));
        // A lookup that returns g itself means no direction was left after masking; like a
        // junction or a failed lookup, it falls back to counting the real exits.
        if (ribi_t::is_threeway(masked) || !to || to == g) {
            to = nullptr;
            const ribi_t::ribi back = ribi_type(check_pos, prev_pos);
            int found = 0;
            for (ribi_t::ribi r : ribi_t::nsew) {
                if (!(masked & r) || r == back) continue;
                grund_t* candidate = nullptr;
                if (g->get_neighbour(candidate, road_wt, r)) {
                    found++;
                    to = candidate;
                }
            }
            if (found != 1) {
                ambiguous = found > 1;
                return nullptr;
            }
        }
        return to;
    };

    // Phase 1: the tiles driven while passing.
    while (distance > 0) {
        if (g->get_weg_yoff() > 0) h++;
        bool skip_road_check = false;
        if (s->has_sign() && s->get_ribi() == s->get_ribi_unmasked()) {
            if (const roadsign_t* rs = static_cast<const roadsign_t*>(g->suche_obj(obj_t::roadsign))) {
                const roadsign_desc_t* sd = rs->get_desc();
                // The pass would run through this tile, so a sign that bars a car of this speed,
                // or a private way, ends the attempt.
                if (sd && (sd->get_min_speed() > topspeed || sd->is_private_way())) return false;
                // Signs of this kind replace the general road check below with their own: only
                // two-way roads and crossings refuse the pass.
                if (sd && sd->get_count() > 4) {
                    if (s->get_overtaking_mode() == twoway_mode || s->is_crossing()) return false;
                    skip_road_check = true;
                }
            }
        }
        if (!skip_road_check) {
            if (s->is_crossing()) return false;
            // On two-way roads the car must be able to drive at its full speed, or the pass is
            // refused.
            if (s->get_overtaking_mode() == twoway_mode && kmh_to_speed(s->get_max_speed()) < topspeed)
                return false;
        }
        const sint32 d = tile_steps(s->get_ribi());
        distance -= d;
        time_overtaking += d;
        // Together with the final n_tiles + 1 this bound keeps the counter at 127 or less.
        if (++n_tiles > max_overtaking_tiles) return false;
        const grund_t* to = next_tile();
        const strasse_t* to_str = road_of(to);
        // Covers a fork too: next_tile() returns null when it cannot tell which way the car will
        // go.
        if (!to_str) return false;
        for (uint8 j = 1; j < g->get_top(); j++)
            if (blocks_passing(g->obj_bei(j), other, this)) return false;
        prev_pos = check_pos;
        check_pos = to->get_pos();
        // Exits of the new tile without the way back, from which next_tile() takes the straight
        // continuation.
        dir = (ribi_t::ribi)(to_str->get_ribi() & ~ribi_type(check_pos, prev_pos));
        g = to;
        s = to_str;
    }

    // Phase 2: oncoming traffic at the road's limit must not reach the zone while we pass.
    time_overtaking = (time_overtaking << 16) / current_speed;
    // Starts on the tile just behind the passing zone, which phase 1 reached but did not search
    // for vehicles.
    for (sint32 tiles = 0;; tiles++) {
        // A closed road (limit 0) is no place to pass on, and nothing to divide by.
        const sint32 limit = kmh_to_speed(s->get_max_speed());
        if (limit <= 0 || tiles > max_oncoming_tiles) return false;
        time_overtaking -= ((sint64)tile_steps(s->get_ribi()) << 16) / limit;
        if (g->get_weg_yoff() > 0) h++;
        const grund_t* to = next_tile();
        if (!to) {
            // Oncoming traffic could come out of either arm of a fork, so the pass is refused. A
            // road that simply ends can send none, and the pass is allowed.
            if (ambiguous) return false;
            break;
        }
        const strasse_t* to_str = road_of(to);
        if (!to_str) break;
        const ribi_t::ribi their_direction = ribi_t::backward(ribi_type(check_pos, to->get_pos()));
        for (uint8 j = 1; j < g->get_top(); j++) {
            obj_t* o = g->obj_bei(j);
            if (!o || !o->is_moving()) continue;
            vehicle_base_t* v = static_cast<vehicle_base_t*>(o);
            // Only vehicles heading exactly against our way count; those driving ahead of us do
            // not matter here.
            if (v->direction == their_direction && v->get_overtaker()) return false;
        }
        prev_pos = check_pos;
        check_pos = to->get_pos();
        dir = (ribi_t::ribi)(to_str->get_ribi() & ~ribi_type(check_pos, prev_pos));
        g = to;
        s = to_str;
        if (time_overtaking < 1) break;
    }

    set_tiles_overtaking(clamp_tiles(n_tiles + 1));
    return true;
}

void private_car_t::refresh(sint8 prev, sint8 current) {
    // Nothing moves on screen unless the counter changes between zero and nonzero.
    if ((prev == 0) == (current == 0)) return;
    set_flag(obj_t::dirty);
    if (!welt || !welt->get_viewport() || get_pos() == koord3d::invalid || image == IMG_EMPTY) return;
    // The area to redraw is where the car was shown before the lane change, hence the offset based
    // on the previous counter. The new place is covered by the dirty flag.
    int x = 0, y = 0;
    get_screen_offset(x, y, get_tile_raster_width(), true);
    const scr_coord sc = welt->get_viewport()->get_screen_coord(get_pos(), koord(get_xoff(), get_yoff()));
    display_mark_img_dirty(image, (scr_coord_val)(sc.x + x), (scr_coord_val)(sc.y + y));
}

void private_car_t::update_lanes_on_entry(strasse_t* str) {
    const grund_t* gr = welt && str ? welt->lookup(str->get_pos()) : nullptr;
    // Runs before any test of the road, so the counter moves on even when the tile has none.
    update_tiles_overtaking();
    if (next_lane == 1) {
        set_tiles_overtaking(3);
        next_lane = 0;
    }
    if (!str || !gr) return;
    const sint8 mode = str->get_overtaking_mode();
    if (tiles_overtaking == 1 && is_one_way(mode)) {
        // The passing lane would end on the next tile: stay on it while it is needed.
        vehicle_base_t* v = other_lane_blocked(false);
        // Reasons to stay: a lane affinity of 1, a vehicle in the lane to return to, or a
        // reservation by others on this tile.
        const bool stay =
            lane_affinity == 1 || v || str->is_reserved_by_others(this, false, pos_prev, pos_next);
        if (stay) {
            set_tiles_overtaking(3);
            if (requested_change_lane || lane_affinity == -1) {
                if (v) {
                    // At nearly equal speeds, within 63 units, the two would run side by side for
                    // long, so the other one is asked to slow down.
                    if (std::abs(lane_speed_of(v) - (sint32)get_speed_limit()) <= 63) make_yield(v);
                } else {
                    // The lane itself is empty and only a reservation or the affinity keeps the
                    // car here, so there is nobody to ask.
                    requested_change_lane = false;
                }
            }
        } else {
            requested_change_lane = false;
        }
    }
    // Set again on each tile of this mode, so the car keeps to the passing lane as long as such
    // tiles follow.
    if (mode == inverted_mode) set_tiles_overtaking(1);
    // A request to cross lanes holds for one tile at most; entering the next one cancels it.
    set_next_cross_lane(false);
    if (str->has_sign()) {
        const roadsign_t* rs = static_cast<const roadsign_t*>(gr->suche_obj(obj_t::roadsign));
        if (rs && rs->get_desc() && rs->get_desc()->is_single_way()) {
            const uint8 a = rs->get_lane_affinity();
            if (a >= 1 && a <= 3) calc_lane_affinity(a);
        }
    }
    // hop() has already advanced route_index, so the slot of the tile just entered lies one
    // behind. Lane affinity and yielding both end when their stored slot is reached.
    const uint8 entered = idx_in_scope(route_index, -1);
    if (lane_affinity_end_index == entered) lane_affinity = 0;
    if ((uint8)yielding_quit_index == entered) yielding_quit_index = -1;
    const strasse_t* prev_str =
        welt && pos_prev != koord3d::invalid ? road_of(welt->lookup(pos_prev)) : nullptr;
    // Leaving a one-way road for one of these modes puts the car back in the normal lane, since
    // the passing lane now belongs to oncoming traffic or is barred.
    if (prev_str && is_one_way(prev_str->get_overtaking_mode())) {
        if (mode == twoway_mode || mode == loading_only_mode || mode == prohibited_mode)
            set_tiles_overtaking(0);
    } else if (mode == prohibited_mode) {
        set_tiles_overtaking(0);
    }
}

void private_car_t::calc_lane_affinity(uint8 lane_affinity_sign) {
    if (lane_affinity_sign < 1 || lane_affinity_sign > 3 || !welt) return;
    const uint8 l = get_look_forward();
    if (l < 3 || route.get_count() < l) return;
    const bool left = welt->get_settings().is_drive_on_left();
    // Walks the plan to the first junction and stops one slot early, because the tile after the
    // junction is needed for the turn. The slot just entered is out of reach, so the caller does
    // not clear a fresh affinity at once.
    for (uint8 c = 1; c + 2 <= l; c++) {
        const uint8 test_index = idx_in_scope(route_index, (sint8)std::min<int>(c, 127));
        const koord3d here = route[test_index];
        if (here == koord3d::invalid) return;
        const grund_t* g = welt->lookup(here);
        const strasse_t* s = road_of(g);
        // The affinity is given up if the one-way road ends before a junction is reached.
        if (!s || g->get_top() > 250 || !is_one_way(s->get_overtaking_mode())) return;
        const ribi_t::ribi str_ribi = s->get_ribi_unmasked();
        if (!ribi_t::is_threeway(str_ribi)) continue;
        const koord3d before = route[idx_in_scope(test_index, -1)];
        const koord3d after = route[idx_in_scope(test_index, 1)];
        if (after == koord3d::invalid) return;
        const ribi_t::ribi prev_dir = ribi_type(before, here);
        const ribi_t::ribi next_dir = ribi_type(here, after);
        // The leftmost exit, or straight on if there is no left turn. Heading north with exits
        // north and east, straight on counts as the left choice and east as the right one.
        const ribi_t::ribi str_left =
            (str_ribi & ribi_t::rotate90l(prev_dir)) ? ribi_t::rotate90l(prev_dir) : prev_dir;
        const ribi_t::ribi str_right =
            (str_ribi & ribi_t::rotate90(prev_dir)) ? ribi_t::rotate90(prev_dir) : prev_dir;
        // Bit 1 of the sign applies to the left choice, bit 2 to the right one, so 3 covers both.
        // Affinity 1 means the passing lane, which is on the left in right-hand traffic, so the
        // sign flips when driving on the left.
        if (str_left == next_dir && (lane_affinity_sign & 1)) {
            lane_affinity = left ? -1 : 1;
        } else if (str_right == next_dir && (lane_affinity_sign & 2)) {
            lane_affinity = left ? 1 : -1;
        } else {
            return;
        }
        // Marks the junction's slot, where update_lanes_on_entry() drops the affinity again.
        lane_affinity_end_index = test_index;
        return;
    }
}

void private_car_t::set_next_cross_lane(bool n) {
    // Clearing also forgets the start time, so the next request is granted without a pause.
    if (!n) {
        next_cross_lane = false;
        request_cross_ticks = 0;
        return;
    }
    if (get_next_cross_lane()) return;
    const uint32 mult = welt ? (uint32)std::max<sint32>(1, welt->get_time_multiplier()) : 1;
    const uint32 now = welt ? welt->get_ticks() : 0;
    // A request lasts 128000 / mult ticks and a new one needs 160000 / mult since the last start.
    // At a multiplier of 16 that is 8000 and 10000, so a pause of 2000 follows each expired
    // request. The unsigned difference stays right when the tick counter wraps.
    if (request_cross_ticks == 0 || now - request_cross_ticks > 160000u / mult) {
        next_cross_lane = true;
        request_cross_ticks = now;
    }
}

bool private_car_t::get_next_cross_lane() {
    if (!next_cross_lane) return false;
    const uint32 mult = welt ? (uint32)std::max<sint32>(1, welt->get_time_multiplier()) : 1;
    const uint32 now = welt ? welt->get_ticks() : 0;
    // Reading an expired request also clears it. The start time is kept, because
    // set_next_cross_lane() measures the pause from it.
    if (now - request_cross_ticks > 128000u / mult) {
        next_cross_lane = false;
        return false;
    }
    return true;
}

void private_car_t::yield_lane_space() {
    // At 256 units, which is 20 km/h, or less the car does not slow down further for others.
    if (!welt || !road_of(welt->lookup(get_pos())) || get_speed_limit() <= 256) return;
    // Yielding ends on the tile three slots past pos_next. An unplanned slot is refused, as it
    // marks no tile to end on; apply_speed() brakes while the index is set.
    const uint8 slot = idx_in_scope(route_index, 3);
    if (slot < route.get_count() && route[slot] != koord3d::invalid) yielding_quit_index = (sint8)slot;
}

vehicle_base_t* private_car_t::is_there_car(const grund_t* gr) const {
    const strasse_t* str = road_of(gr);
    if (!str) return nullptr;
    const sint8 mode = str->get_overtaking_mode();
    // In these modes there is no second lane in the same direction to search.
    if (mode == twoway_mode || mode == loading_only_mode || mode == prohibited_mode) return nullptr;
    const bool own = is_overtaking();
    for (uint8 pos = 1; pos < gr->get_top(); pos++) {
        obj_t* o = gr->obj_bei(pos);
        if (!o || o == this || !o->is_moving()) continue;
        const obj_t::typ t = o->get_typ();
        if (t != obj_t::road_vehicle && t != obj_t::road_user) continue;
        vehicle_base_t* v = static_cast<vehicle_base_t*>(o);
        bool theirs;
        // For convoys the lane is a property of the whole convoy, so it is asked instead of the
        // single vehicle.
        if (t == obj_t::road_vehicle) {
            const convoi_t* c = static_cast<vehicle_t*>(v)->get_convoi();
            theirs = c && c->is_overtaking();
        } else {
            theirs = v->is_overtaking();
        }
        // From the passing lane, any vehicle not passing is in the other lane. From the normal
        // lane, it is one that is passing or coming towards us.
        if (own) {
            if (!theirs) return v;
        } else if (theirs || v->direction == ribi_t::backward(direction)) {
            return v;
        }
    }
    return nullptr;
}

// Looks ahead first, then on the car's own tile, then behind, and returns the first vehicle found.
// only_search_top limits the search to the tile ahead.
vehicle_base_t* private_car_t::other_lane_blocked(bool only_search_top) const {
    if (!welt) return nullptr;
    if (const grund_t* next = welt->lookup(pos_next))
        if (vehicle_base_t* v = is_there_car(next)) return v;
    if (only_search_top) return nullptr;
    if (const grund_t* here = welt->lookup(get_pos()))
        if (vehicle_base_t* v = is_there_car(here)) return v;
    // A standing vehicle behind cannot run into us as we change lanes, so only a moving one
    // blocks.
    if (pos_prev != koord3d::invalid)
        if (const grund_t* prev = welt->lookup(pos_prev))
            if (vehicle_base_t* v = is_there_car(prev); v && is_moving_now(v)) return v;
    return nullptr;
}
