// Overtaking and the lane wishes of road convoys: the passing test over the road ahead,
// yielding, the lane before a junction and the request to cross lanes.
#include <algorithm>

#include "boden/grund.h"
#include "boden/wege/strasse.h"
#include "dataobj/environment.h"
#include "dataobj/settings.h"
#include "descriptor/roadsign_desc.h"
#include "jorconvoi.h"
#include "jorworld.h"
#include "obj/roadsign.h"
#include "vehicle/road_vehicle.h"

namespace {

strasse_t* road_on(const grund_t* gr) {
    return gr ? static_cast<strasse_t*>(gr->get_weg(road_wt)) : nullptr;
}

// km/h to speed units.
sint32 speed_of(sint32 kmh) {
    // Multiplies before dividing to keep precision: 100 km/h become 6400 / 5 = 1280.
    return kmh * 64 / 5;
}

// The road user at object index i of gr, or null when that object does not move.
vehicle_base_t* mover_at(const grund_t* gr, uint8 i) {
    obj_t* o = gr->obj_bei(i);
    return o && o->is_moving() ? static_cast<vehicle_base_t*>(o) : nullptr;
}

// A road vehicle without an overtaking side (not a pedestrian) blocks the passing lane.
bool is_plain_road_mover(vehicle_base_t* v) {
    return v->get_waytype() == road_wt && v->get_typ() != obj_t::pedestrian;
}

sint8 clamp_tiles(sint32 v) {
    // Tile counts are stored in 8 bits; a value of 200 becomes 127 and does not wrap to a negative
    // one, which would turn its meaning around.
    return (sint8)(v > 127 ? 127 : v < -128 ? -128 : v);
}

} // namespace

// Tests whether this convoy may pass the other one. A standing road user needs only a free stretch
// of known length; a moving one needs the distance worked out from both speeds, that stretch
// checked tile by tile, and then room for oncoming traffic. The tile counters are set only when
// the answer is true, so a refusal changes nothing. Modes are compared by their numeric order, and
// those above oneway_mode get the stricter tests.
bool convoi_t::can_overtake(overtaker_t* other, sint32 other_speed, sint16 steps_other) {
    const karte_t* welt = karte_t::world;
    if (anz_vehikel == 0 || !welt) return false;
    vehicle_t* v = fahr[0];
    if (v->get_waytype() != road_wt) return false;
    const grund_t* gr = welt->lookup(get_pos());
    const strasse_t* str = road_on(gr);
    if (!str) return false;
    const sint8 m0 = str->get_overtaking_mode();
    // If the other one is itself passing or being passed, a further overtaking is allowed only up
    // to oneway_mode.
    if (other->get_tiles_overtaking() != 0) {
        if (m0 > oneway_mode) return false;
    } else if (m0 == prohibited_mode) {
        return false;
    }
    const koord3d pos_prev = static_cast<road_vehicle_t*>(v)->get_pos_prev();
    if (str->is_reserved_by_others(v, true, pos_prev, v->pos_next)) return false;

    const uint32 count = route.get_count();
    const uint32 i0 = v->route_index;

    if (other_speed == 0) {
        // Passing a standing road user takes n + 1 tiles.
        const sint32 n = (sint32)get_tile_length() + (steps_other - 1) / 256;
        // With a tile length of 2 and steps_other at 300, n is 2 + 299 / 256 = 3, so four tiles
        // are needed. If nothing is left to pass, the answer is yes without looking at the road.
        if (n + 1 <= 0) {
            set_tiles_overtaking(clamp_tiles(n + 1));
            return true;
        }
        sint8 mode = m0;
        for (uint32 i = i0; i <= i0 + (uint32)n && i < count; i++) {
            const grund_t* g = welt->lookup(route.at((uint16)i));
            const strasse_t* s = road_on(g);
            // A closed road (limit 0) is never driven on: no passing over it.
            if (!s || s->is_crossing() || s->get_max_speed() == 0) return false;
            if (mode > oneway_mode && ribi_t::is_threeway(s->get_ribi())) return false;
            if (s->get_overtaking_mode() > mode) {
                if (s->get_overtaking_mode() == prohibited_mode) return false;
                // The strictest mode met so far stays in force for the tiles after it.
                mode = s->get_overtaking_mode();
            }
            if (i + 1 == count && (uint32)n > i - i0) {
                // The route ends on the passing lane: only a stop road lets it end there.
                if (mode != halt_mode) return false;
                set_tiles_overtaking(clamp_tiles(n + 1));
                return true;
            }
            if (mode > oneway_mode) {
                for (uint8 j = 1; j < g->get_top(); j++) {
                    vehicle_base_t* m = mover_at(g, j);
                    if (!m) continue;
                    overtaker_t* ot = m->get_overtaker();
                    // The two convoys concerned do not block themselves, but any third one does,
                    // as the passing lane may be used from both sides here.
                    if (ot) {
                        if (ot != other && ot != this) return false;
                    } else if (is_plain_road_mover(m)) {
                        return false;
                    }
                }
            }
        }
        set_tiles_overtaking(clamp_tiles(n + 1));
        return true;
    }

    if (count <= i0 + 4u) return false;
    // 64 speed units are 5 km/h: a road user that can go more than that faster than we can would
    // pull away.
    if (other->get_max_power_speed() - max_power_speed > 64) return false;
    const sint32 d = akt_speed - other_speed;
    // The steps to be gained on the other one. An own length of 32 with 100 steps and steps_other
    // at 200 gives 512 + 100 + 200 - 256 = 556.
    const sint64 length = (sint64)get_length() * 16 + v->steps + steps_other - 256;
    sint64 dist;
    if (d > 63) {
        // While gaining that length at the speed difference, we drive at full own speed: 556 steps
        // at 1280 against 640 take 556 * 1280 / 640 = 1112 steps of road.
        dist = length * akt_speed / d;
    } else {
        if (m0 > oneway_mode) return false;
        const sint32 road_limit = speed_of(str->get_max_speed());
        const sint32 cap = max_power_speed < road_limit ? max_power_speed : road_limit;
        // With hardly any lead, passing makes sense only for a convoy still accelerating, below
        // half of what it and the road allow. The distance is then estimated from the speed it can
        // reach.
        if (!(akt_speed < cap / 2) || d < 0 || max_power_speed - other_speed <= 0) return false;
        dist = length * max_power_speed / (max_power_speed - other_speed);
    }
    if (dist <= 0) {
        set_tiles_overtaking(1);
        if (m0 > oneway_mode) other->set_tiles_overtaking(-1);
        return true;
    }
    // The speed is a divisor further down, and a convoy just starting can reach this point with 0.
    if (akt_speed <= 0) return false;

    // Walk the route from the front vehicle's tile on, tile after tile; each tile's travel
    // direction is taken from its route neighbours.
    const uint16 diagonal = vehicle_base_t::get_diagonal_vehicle_steps_per_tile();
    koord3d tile = v->get_pos();
    // route_index names the tile after the present one, so the tile before the present one is at
    // i0 - 2; at the start of the route the present tile stands in.
    koord3d prev = i0 >= 2 ? route.at((uint16)(i0 - 2)) : tile;
    uint32 next = i0;
    if (next >= count) return false;
    auto advance = [&]() {
        prev = tile;
        tile = route.at((uint16)next);
        next++;
    };
    // Whether a mover on the tile comes towards us on this stretch.
    auto oncoming = [&](const vehicle_base_t* m) {
        // Compares the mover's direction with the reverse of the line from the previous to the
        // following tile, which also works in bends.
        const koord3d ahead = next < count ? route.at((uint16)next) : tile;
        return m->direction == ribi_t::backward(ribi_type(prev, ahead));
    };

    sint64 sum = 0;
    sint32 k = 0;
    while (true) {
        const grund_t* g = welt->lookup(tile);
        const strasse_t* s = road_on(g);
        if (!s || s->get_max_speed() == 0) return false;
        const sint8 mode = s->get_overtaking_mode();
        if (mode > oneway_mode && !(mode == twoway_mode && g->get_weg_hang() == slope_t::flat)) return false;
        if (s->has_sign()) {
            const roadsign_t* rs = static_cast<const roadsign_t*>(g->suche_obj(obj_t::roadsign));
            const roadsign_desc_t* sd = rs ? rs->get_desc() : nullptr;
            if (sd && (sd->is_choose_sign() || (sd->get_count() > 4 && mode == twoway_mode))) return false;
        }
        // Where the opposite lane is used, junctions and crossings are ruled out, as is a limit
        // below our speed, which would make the calculated distance wrong.
        if (mode == twoway_mode && (s->is_crossing() || ribi_t::is_threeway(s->get_ribi()) ||
                                    akt_speed > speed_of(s->get_max_speed())))
            return false;
        const sint32 steps_here = ribi_t::is_straight(s->get_ribi()) ? 256 : diagonal;
        dist -= steps_here;
        // Counts whole tiles, so it may exceed the distance needed; the time below is taken from
        // this larger value.
        sum += steps_here;
        for (uint8 j = 1; j < g->get_top(); j++) {
            vehicle_base_t* m = mover_at(g, j);
            if (!m) continue;
            overtaker_t* ot = m->get_overtaker();
            if (ot) {
                // On a two-way road any third road user blocks; elsewhere only one that comes
                // towards us.
                if (ot != other && ot != this && (mode == twoway_mode || oncoming(m))) return false;
            } else if (is_plain_road_mover(m)) {
                return false;
            }
        }
        k++;
        if (next >= count) return false;
        // Moves on before the test for the end, so the second loop starts at the first tile behind
        // the passing stretch. The check above guarantees that there is a tile to read.
        advance();
        if (dist <= 0) break;
    }

    // What an oncoming road user at the road's limit covers while we pass must be free.
    sint64 time = sum * 65536 / akt_speed;
    while (time > 0) {
        if (next >= count) return false;
        const grund_t* g = welt->lookup(tile);
        const strasse_t* s = road_on(g);
        if (!s) break;
        const sint32 limit = speed_of(s->get_max_speed());
        // A closed road (limit 0) is never driven on: no passing over it.
        if (limit <= 0) return false;
        time -=
            ribi_t::is_straight(s->get_ribi()) ? (sint64)(1 << 24) / limit : (sint64)diagonal * 65536 / limit;
        for (uint8 j = 1; j < g->get_top(); j++) {
            vehicle_base_t* m = mover_at(g, j);
            if (m && m->get_overtaker() && oncoming(m)) return false;
        }
        advance();
    }

    set_tiles_overtaking(clamp_tiles(k + 1));
    // The complement gives minus the value minus one, so the result is negative even for a
    // standstill. At speeds 640 and 1280 and k = 5 the other one drives 2 tiles and gets -3, while
    // we get 6.
    if (m0 > oneway_mode) other->set_tiles_overtaking(clamp_tiles(~((sint64)other_speed * k / akt_speed)));
    return true;
}

void convoi_t::refresh(sint8 prev, sint8 current) {
    if (anz_vehikel == 0 || fahr[0]->get_waytype() != road_wt) return;
    // Only a change between zero and non-zero matters; counting down from 3 to 2 needs no refresh.
    if ((prev == 0) == (current == 0)) return;
    for (uint8 i = 0; i < anz_vehikel; i++) {
        if (fahr[i]->get_typ() == obj_t::road_vehicle) static_cast<road_vehicle_t*>(fahr[i])->refresh();
    }
}

void convoi_t::yield_lane_space() {
    // A sleeping convoy drives on at a held speed, so it is woken before its speed limit is to
    // change.
    wake_drive_if_asleep();
    if (anz_vehikel == 0) return;
    const uint32 ri = fahr[0]->route_index;
    // 256 units are 20 km/h; a slower convoy does not yield. Five route tiles must remain, as
    // yielding ends at an index three ahead: from 10 it lasts until 13.
    if (speed_limit > 256 && ri + 4u < route.get_count()) {
        recalc_speed_limit = true;
        yielding_quit_index = (sint32)ri + 3;
    }
}

void convoi_t::quit_yielding_lane() {
    wake_drive_if_asleep();
    // -1 stands for not yielding, and the limit is calculated again without the yielding.
    yielding_quit_index = -1;
    recalc_speed_limit = true;
}

// Looks for the next junction on the route and picks the lane that suits the turn there. Bit 1 of
// the sign allows a wish for a left turn and bit 2 for a right turn, so 3 allows both. On false
// the former wish stays unchanged.
bool convoi_t::calc_lane_affinity(uint8 lane_affinity_sign) {
    const karte_t* welt = karte_t::world;
    if (lane_affinity_sign == 0 || lane_affinity_sign > 3 || anz_vehikel == 0 || !welt) return false;
    const uint32 count = route.get_count();
    uint32 junction = count;
    for (uint32 i = fahr[0]->route_index; i < count; i++) {
        const grund_t* g = welt->lookup(route.at((uint16)i));
        const strasse_t* s = road_on(g);
        // Each tile up to and including the junction must be a road no stricter than oneway_mode,
        // or there is no lane to choose.
        if (!g || !s || g->get_top() > 250 || s->get_overtaking_mode() > oneway_mode) return false;
        const ribi_t::ribi r = s->get_ribi_unmasked();
        if (r == ribi_t::all || ribi_t::is_threeway(r)) {
            junction = i;
            break;
        }
    }
    // The turn is read from the tiles before and after the junction, so it must be neither the
    // first nor the last tile of the route.
    if (junction >= count || junction == 0 || junction + 1 >= count) return false;
    const grund_t* before = welt->lookup(route.at((uint16)(junction - 1)));
    const grund_t* at = welt->lookup(route.at((uint16)junction));
    const grund_t* after = welt->lookup(route.at((uint16)(junction + 1)));
    if (!before || !at || !after) return false;
    const ribi_t::ribi junction_ribi = road_on(at)->get_ribi_unmasked();
    const ribi_t::ribi in = ribi_type(before->get_pos(), at->get_pos());
    const ribi_t::ribi out = ribi_type(at->get_pos(), after->get_pos());
    ribi_t::ribi left = ribi_t::rotate90l(in);
    // If the junction has no arm to the left, going straight on counts as the left turn; the same
    // holds for the right below.
    if (!(junction_ribi & left)) left = in;
    ribi_t::ribi right = ribi_t::rotate90(in);
    if (!(junction_ribi & right)) right = in;
    const bool drive_left = welt->get_settings().is_drive_on_left();
    if (out == left && (lane_affinity_sign & 1)) {
        // The sign depends on the side of driving: a left turn gives -1 with driving on the left
        // and 1 with driving on the right.
        lane_affinity = drive_left ? -1 : 1;
    } else if (out == right && (lane_affinity_sign & 2)) {
        lane_affinity = drive_left ? 1 : -1;
    } else {
        return false;
    }
    lane_affinity_end_index = junction;
    return true;
}

bool convoi_t::get_next_cross_lane() {
    const karte_t* welt = karte_t::world;
    if (!next_cross_lane) return false;
    const uint32 mult = welt ? (uint32)std::max<sint32>(1, welt->get_time_multiplier()) : 1;
    const uint32 now = welt ? welt->get_ticks() : 0;
    // A request lapses after 128000 divided by the time multiplier, so at 16 after 8000 ticks. The
    // time of the request is kept, because set_next_cross_lane() measures its pause from it.
    if (now - request_cross_ticks > 128000u / mult) {
        next_cross_lane = false;
        return false;
    }
    return true;
}

void convoi_t::set_next_cross_lane(bool n) {
    const karte_t* welt = karte_t::world;
    if (!n) {
        next_cross_lane = false;
        // Withdrawing a request also clears its time, so the next one is accepted at once.
        request_cross_ticks = 0;
        return;
    }
    // Repeating a running request does not prolong it, as its start time is left alone.
    if (next_cross_lane) return;
    const uint32 mult = welt ? (uint32)std::max<sint32>(1, welt->get_time_multiplier()) : 1;
    const uint32 now = welt ? welt->get_ticks() : 0;
    // After a lapsed request a new one must wait until 160000 divided by the multiplier has passed
    // since the old one. At 16 that is 10000 ticks, so the wish rests for 2000 ticks after its
    // 8000.
    if (request_cross_ticks == 0 || now - request_cross_ticks > 160000u / mult) {
        next_cross_lane = true;
        request_cross_ticks = now;
    }
}
