// City car driving: the frame step with lifetime, speed and waiting, the ring of planned tiles
// and the weighted choice of the next tile, the hop from tile to tile and the lane placement.
#include <algorithm>
#include <cstdint>

#include "boden/grund.h"
#include "boden/wege/strasse.h"
#include "dataobj/translator.h"
#include "descriptor/citycar_desc.h"
#include "descriptor/roadsign_desc.h"
#include "display/colors.h"
#include "jormesg.h"
#include "jorworld.h"
#include "obj/crossing.h"
#include "obj/roadsign.h"
#include "utils/jorrandom.h"
#include "vehicle/private_car.h"

namespace {

// km/h to internal speed units.
uint32 kmh_to_speed(sint32 kmh) {
    // Multiplies before dividing so the fraction survives: 50 km/h gives 50 * 64 / 5 = 640. Zero
    // and negative limits give 0.
    return kmh > 0 ? (uint32)kmh * 64u / 5u : 0u;
}

strasse_t* road_of(const grund_t* gr) {
    return gr ? static_cast<strasse_t*>(gr->get_weg(road_wt)) : nullptr;
}

// A koord3d::invalid position has no direction to or from anything.
ribi_t::ribi dir_between(const koord3d& from, const koord3d& to) {
    if (from == koord3d::invalid || to == koord3d::invalid) return ribi_t::none;
    return ribi_type(from, to);
}

// Routing weights stay within 1 .. 2^30 so that four of them never wrap the list's total.
uint32 clamp_weight(sint64 w) {
    return (uint32)std::clamp<sint64>(w, 1, (sint64)1 << 30);
}

} // namespace

// One scratch list shared by all city cars, so it holds nothing of value between calls:
// find_destination() clears it before filling it with at most one tile per direction.
weighted_vector_tpl<koord3d> private_car_t::poslist(4);

// Moves offset slots from org around the ring. With 10 slots, org 1 and offset -2 give (1 + 10 -
// 2) % 10 = 9. The last line catches offsets that reach back more than one full round, where the
// remainder is negative. The ring must have at least one slot.
uint8 private_car_t::idx_in_scope(uint8 org, sint8 offset) {
    const int l = get_look_forward();
    const int v = ((int)org + l + (int)offset) % l;
    return (uint8)(v < 0 ? v + l : v);
}

// ---- the frame step

sync_result private_car_t::sync_step(uint32 delta_t) {
    // The cap keeps the cast positive; a huge delta would otherwise turn negative and lengthen the
    // car's life.
    time_to_life -= (sint32)std::min<uint32>(delta_t, 1u << 30);
    if (time_to_life <= 0) return SYNC_DELETE;

    if (current_speed > 0) {
        // The road limit is looked up again only when the position differs from the cached one,
        // which spares a map lookup in most frames on a tile.
        if (speed_tile != get_pos()) cache_speed_tile(welt->lookup(get_pos()), get_pos());
        if (speed_tile_ground) apply_speed(speed_tile_limit, delta_t);
        weg_next += delta_t * current_speed;
        const uint32 driven = do_drive(weg_next);
        // Distance that do_drive() did not use is carried into the next frame. The comparison
        // keeps the unsigned subtraction from wrapping.
        weg_next = weg_next > driven ? weg_next - driven : 0;
    } else {
        // A retry falls in the frame that crosses a multiple of 1024: going from 1000 to 1030
        // triggers one, going from 1030 to 1060 does not.
        const uint32 before = ms_traffic_jam;
        ms_traffic_jam += delta_t;
        // About once a second the waiting car looks again.
        if (before / 1024 != ms_traffic_jam / 1024) {
            if (hop_check()) {
                ms_traffic_jam = 0;
                current_speed = START_SPEED;
            } else {
                // News once per jam, at the first retry at or past a month of waiting: the
                // retry points are the multiples of 1024, so the month is rounded up to one
                // (a step ending exactly on the month would otherwise never report).
                const uint64 month = ((uint64)welt->ticks_per_world_month() + 1023) / 1024 * 1024;
                // With 100000 ticks a month the threshold is 98 * 1024 = 100352. The waiting time
                // only grows during a jam, so just one frame has it pass from below the threshold
                // to at or above it.
                if (before < month && month <= ms_traffic_jam && welt->get_message()) {
                    welt->get_message()->add_message(
                        translator::translate("To heavy traffic\nresults in traffic jam.\n"),
                        get_pos().get_2d(), message_t::traffic_jams, color_idx_to_rgb(155), IMG_EMPTY);
                }
            }
        }
        // Time spent standing must not turn into distance, or the car would leap forward on its
        // first moving frame.
        weg_next = 0;
    }
    // Tested a second time because hop_check() sets time_to_life to 0 when the road ahead is gone.
    return time_to_life > 0 ? SYNC_OK : SYNC_DELETE;
}

// Works from the given tile and leaves the cached limit alone. gr must not be null; a tile without
// a road counts as unlimited.
void private_car_t::calc_current_speed(grund_t* gr, uint32 delta) {
    const weg_t* road = gr->get_weg(road_wt);
    apply_speed(road ? kmh_to_speed(road->get_max_speed()) : UINT32_MAX, delta);
}

// Keeps two cases apart: without ground, sync_step() leaves the speed unchanged, while ground
// without a road lets the car run up to its own top speed.
void private_car_t::cache_speed_tile(const grund_t* gr, koord3d pos) {
    speed_tile = pos;
    speed_tile_ground = gr != nullptr;
    const weg_t* road = gr ? gr->get_weg(road_wt) : nullptr;
    speed_tile_limit = road ? kmh_to_speed(road->get_max_speed()) : UINT32_MAX;
}

// The gain grows with the top speed, so a car needs about 4096 ms from standstill to full speed
// whatever its model: at top 640, a step of 100 ms adds 100 * 640 / 4096 = 15. A car without a
// descriptor has top 0 and stops.
void private_car_t::apply_speed(uint32 limit, uint32 delta) {
    const uint32 top = desc ? desc->get_topspeed() : 0;
    // delta is at most 10000 ms and top 16 bits, so the product fits.
    uint32 v = current_speed + std::min<uint32>(delta, 10000u) * top / 4096u;
    v = std::min(v, top);
    v = std::min(v, limit);
    // A yielding car is braked only near its attainable speed. With top and limit at 640 the
    // threshold is 385: 640 drops to 448, and once below 385 the car accelerates again. The
    // comparison is signed because the threshold is negative for limits under 255.
    if (yielding_quit_index != -1 && (sint32)v >= (sint32)std::min(top, limit) - 255) {
        // On a road slower than the slow-down the car crawls rather than wrapping below 0.
        v = v > 192 ? v - 192 : std::min<uint32>(v, 1);
    }
    current_speed = (uint16)v;
}

// ---- the next tile

grund_t* private_car_t::hop_check() {
    // Tests whether the car may enter pos_next and returns that tile, or null if it must wait.
    // Without a road there the car cannot continue, so its lifetime is ended and sync_step()
    // deletes it.
    grund_t* from = welt->lookup(pos_next);
    if (!from || !road_of(from)) {
        time_to_life = 0;
        return nullptr;
    }
    const bool rerouting_needed = is_rerouting_needed();
    // Both values are tied to ring slots of the old plan and would mean other tiles once those
    // slots are refilled.
    if (rerouting_needed) {
        lane_affinity = 0;
        yielding_quit_index = -1;
    }
    const uint8 l = get_look_forward();
    // Slots are filled from near to far because find_destination() derives each tile from the
    // slots before it. The slot at route_index itself is pos_next and is not replanned here.
    for (uint8 i = 1; i < l; i++) {
        const uint8 idx = (uint8)((route_index + i) % l);
        if (route[idx] != koord3d::invalid && !rerouting_needed) continue;
        const koord3d dest = find_destination(idx);
        if (dest == koord3d::invalid) break;
        route[idx] = dest;
    }
    // A blocked car gives back its reservations so that it does not hold up others. Speed 0 sends
    // the next sync_step() into its waiting branch, which calls this method again later.
    if (from->get_top() > 200 || !ist_weg_frei(from)) {
        unreserve_all_tiles();
        current_speed = 0;
        return nullptr;
    }
    ms_traffic_jam = 0;
    if (current_speed < START_SPEED) current_speed = START_SPEED;
    return from;
}

// Picks the tile that follows the one in the slot before target_index. An invalid result means
// that slot is unplanned or has no road, or that no way on or back was found.
koord3d private_car_t::find_destination(uint8 target_index) {
    const koord3d p1 = route[idx_in_scope(target_index, -1)];
    const grund_t* gr = p1 == koord3d::invalid ? nullptr : welt->lookup(p1);
    const strasse_t* weg = road_of(gr);
    if (!weg) return koord3d::invalid;

    // hop() wipes the slot of the tile it moves onto, so for the first slot after route_index the
    // tile two back comes from get_pos() instead of the ring.
    const bool first = target_index == idx_in_scope(route_index, 1);
    const koord3d p0 = first ? get_pos() : route[idx_in_scope(target_index, -2)];
    const ribi_t::ribi direction90 = dir_between(p0, p1);
    const ribi_t::ribi weg_ribi = weg->get_ribi();
    if (weg_ribi == ribi_t::none) return koord3d::invalid;
    // A dead end: turn back.
    if (weg_ribi == ribi_t::backward(direction90)) return p0;

    const ribi_t::ribi ribi = (ribi_t::ribi)(weg_ribi & ~ribi_t::backward(direction90));
    poslist.clear();
    const citycar_routing_param_t rp = welt->get_settings().get_citycar_routing_param();
    const uint16 top = desc ? desc->get_topspeed() : 0;
    const ribi_t::ribi dir2 = direction90;
    ribi_t::ribi dir3;
    // dir3, dir2 and dir1 are three successive moves, oldest first. Near the car the oldest one
    // starts at pos_prev or get_pos(), which the ring no longer holds.
    if (first) {
        dir3 = dir_between(pos_prev, get_pos());
    } else if (target_index == idx_in_scope(route_index, 2)) {
        dir3 = dir_between(get_pos(), route[idx_in_scope(target_index, -2)]);
    } else {
        dir3 = dir_between(route[idx_in_scope(target_index, -3)], route[idx_in_scope(target_index, -2)]);
    }

    for (const ribi_t::ribi r : {ribi_t::north, ribi_t::south, ribi_t::east, ribi_t::west}) {
        if (!(ribi & r)) continue;
        grund_t* to = nullptr;
        if (!gr->get_neighbour(to, road_wt, r)) continue;
        const strasse_t* w = road_of(to);
        if (!w) continue;
        if (w->has_sign()) {
            if (const roadsign_t* rs = static_cast<const roadsign_t*>(to->suche_obj(obj_t::roadsign))) {
                const roadsign_desc_t* rd = rs->get_desc();
                if (rd && rd->get_min_speed() > top) continue;
                // Bit 2 of the north-south byte is the public company's pass.
                if (rd && rd->is_private_way() && !(rs->get_ticks_ns() & 2)) continue;
            }
        }
        if (w->get_citycar_no_entry()) continue;
        const ribi_t::ribi w_ribi = w->get_ribi();
        // A one-way road whose single direction points back at us can only be left on this side,
        // not entered.
        if (w->get_overtaking_mode() <= oneway_mode && ribi_t::is_single(w_ribi) &&
            w_ribi == ribi_t::backward(r))
            continue;

        const ribi_t::ribi dir1 = r;
        uint32 weight;
        // For example north, then east, then south: two right turns running. Weight 1 still leaves
        // the tile available when nothing better exists.
        if ((dir2 == ribi_t::rotate90(dir3) && dir1 == ribi_t::rotate90(dir2)) ||
            (dir2 == ribi_t::rotate90l(dir3) && dir1 == ribi_t::rotate90l(dir2))) {
            // A second turn the same way in a row begins a loop around the block.
            weight = 1;
        } else {
            // Looks one tile further: the way back and the exit that would repeat this turn are
            // taken out. If nothing remains, the tile leads only back or around the block and gets
            // weight 1.
            ribi_t::ribi next_direction = (ribi_t::ribi)(w_ribi & ~ribi_t::backward(dir1));
            if (dir1 == ribi_t::rotate90l(dir2)) {
                next_direction = (ribi_t::ribi)(next_direction & ~ribi_t::rotate90l(dir1));
            } else if (dir1 == ribi_t::rotate90(dir2)) {
                next_direction = (ribi_t::ribi)(next_direction & ~ribi_t::rotate90(dir1));
            }
            if (next_direction == ribi_t::none) {
                weight = 1;
            } else {
                bool crowded = false;
                for (uint8 i = 1; i < to->get_top() && !crowded; i++) {
                    obj_t* o = to->obj_bei(i);
                    if (o && o->is_moving() && static_cast<vehicle_base_t*>(o)->is_stuck()) crowded = true;
                }
                // Faster roads draw more cars: with weight_speed 2, weight_vacant 100 and a limit
                // of 50, the weight is 200.
                weight = crowded
                             ? clamp_weight(rp.weight_crowded)
                             : clamp_weight((sint64)rp.weight_speed * w->get_max_speed() + rp.weight_vacant);
            }
        }
        poslist.append(to->get_pos(), weight);
    }
    if (!poslist.empty()) return pick_any_weighted(poslist);
    // With no usable neighbour the car turns round, provided the road allows it.
    if (weg_ribi & ribi_t::backward(direction90)) return p0;
    return koord3d::invalid;
}

bool private_car_t::is_rerouting_needed() const {
    const koord3d pos_next_next = route[idx_in_scope(route_index, 1)];
    // An unplanned slot needs no rerouting, since hop_check() fills invalid slots anyway.
    if (pos_next_next == koord3d::invalid) return false;
    const strasse_t* str_n = road_of(welt->lookup(pos_next));
    if (!str_n) return false;
    // Exits of the next tile without the way back to us. Exactly one exit leaves no alternative,
    // so waiting there never causes a new plan. Elsewhere waiting times from 2048 to 3071 do, 3072
    // to 4095 do not.
    const ribi_t::ribi ahead = (ribi_t::ribi)(str_n->get_ribi() & ~dir_between(pos_next, get_pos()));
    // A jammed car at a junction or dead end tries another way every other second.
    if (!ribi_t::is_single(ahead) && ms_traffic_jam / 2048 > 0 && !(ms_traffic_jam & 1024)) return true;
    // The road may have been rebuilt since the plan was made, so the link to the planned tile is
    // tested again.
    if (!(str_n->get_ribi() & dir_between(pos_next, pos_next_next))) return true;
    const strasse_t* str_nn = road_of(welt->lookup(pos_next_next));
    if (!str_nn) return true;
    return str_nn->get_citycar_no_entry();
}

// ---- moving between tiles

void private_car_t::hop(grund_t* to) {
    // Must come before set_pos(), because leaving releases the reservation of the tile at
    // get_pos().
    leave_tile();
    const koord3d pos_next_next = route[idx_in_scope(route_index, 1)];
    if (pos_next_next == koord3d::invalid) {
        // Nothing planned beyond: keep heading the way the car arrives.
        direction = calc_set_direction(get_pos(), pos_next);
    } else if (pos_next_next != get_pos()) {
        // Spans two moves, from the tile being left to the one after next, so a bend yields a
        // diagonal direction.
        direction = calc_set_direction(get_pos(), pos_next_next);
    } else {
        // The plan leads straight back to the tile being left, so the car faces that way at once.
        direction = calc_set_direction(pos_next, pos_next_next);
        steps_next = 0;
    }
    calc_image();
    pos_prev = get_pos();
    set_pos(to->get_pos());
    // The used slot is emptied so that hop_check() plans a new tile there when the ring comes
    // round.
    route[route_index] = koord3d::invalid;
    route_index = idx_in_scope(route_index, 1);
    pos_next = route[route_index];
    // Comes after the position and ring updates, since the lane update reads pos_prev, pos_next
    // and route_index.
    enter_tile(to);
    if (to->ist_uebergang()) {
        if (crossing_t* cr = static_cast<crossing_t*>(to->suche_obj(obj_t::crossing)))
            cr->add_to_crossing(this);
    }
}

void private_car_t::enter_tile(grund_t* gr) {
    vehicle_base_t::enter_tile(gr);
    cache_speed_tile(gr, gr->get_pos());
    calc_disp_lane();
    if (strasse_t* str = road_of(gr)) {
        str->book(1, weg_t::WAY_STAT_CONVOIS, dir_between(pos_prev, gr->get_pos()));
        update_lanes_on_entry(str);
    }
}

void private_car_t::leave_tile() {
    vehicle_base_t::leave_tile();
    const grund_t* gr = welt ? welt->lookup(get_pos()) : nullptr;
    if (strasse_t* str = road_of(gr)) str->unreserve(this);
    // The entry is dropped along with the road's own reservation, so that the list does not name a
    // tile already left.
    for (uint32 i = 0; i < reserving_tiles.get_count(); i++) {
        if (reserving_tiles[i] == get_pos()) {
            reserving_tiles.remove_at(i);
            break;
        }
    }
}

// ---- screen placement

void private_car_t::get_screen_offset(int& xoff, int& yoff, sint16 raster_width, bool prev_based) const {
    // The outputs are overwritten, not added to. prev_based selects the lane held before the last
    // change, which refresh() needs to find the old image.
    xoff = yoff = 0;
    vehicle_base_t::add_screen_offset(xoff, yoff, raster_width);
    if (direction == ribi_t::none) return;
    const int dir = ribi_t::get_dir(direction);
    if (welt && welt->get_settings().is_drive_on_left()) {
        // Table offsets are for a tile 64 pixels wide: an entry of 6 becomes 12 at a raster width
        // of 128.
        xoff += raster_width * driveleft_base_offsets[dir][0] / 64;
        yoff += raster_width * driveleft_base_offsets[dir][1] / 64;
    }
    const sint8 tiles = prev_based ? prev_tiles_overtaking : tiles_overtaking;
    if (tiles != 0) {
        const int ox = raster_width * overtaking_base_offsets[dir][0] / 64;
        const int oy = raster_width * overtaking_base_offsets[dir][1] / 64;
        if (tiles > 0) {
            xoff += ox;
            yoff += oy;
        } else {
            // A negative count shifts the car a fifth as far, to the opposite side.
            xoff -= ox / 5;
            yoff -= oy / 5;
        }
    }
}

void private_car_t::add_screen_offset(int& x, int& y, int raster_width) const {
    // Goes through locals because get_screen_offset() resets its arguments, which would lose what
    // the caller has already summed up.
    int dx_lane = 0, dy_lane = 0;
    get_screen_offset(dx_lane, dy_lane, (sint16)raster_width, false);
    x += dx_lane;
    y += dy_lane;
}
