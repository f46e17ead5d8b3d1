/*
 * Carries movers over the map in small steps. do_drive_hops turns a distance into steps and, when
 * they exceed steps_next, asks hop_check for the next tile and calls hop, which takes the mover
 * off the old tile's object list and puts it on the new one. calc_set_direction sets the direction
 * values and tile length together; calc_height stores the slope offsets that get_hoff and
 * add_screen_offset turn into pixels. The diagonal geometry is static and shared by the movers, so
 * a change reaches steps_next only when a direction is set again. no_cars_blocking and
 * judge_lane_crossing only answer questions about road lanes and change nothing.
 */
#include "vehicle/jorvehicle.h"

#include <algorithm>
#include <new>

#include "boden/grund.h"
#include "dataobj/environment.h"
#include "jorconvoi.h"
#include "jorplan.h"
#include "jorworld.h"
#include "obj/crossing.h"
#include "utils/large_page_slots.h"
#include "utils/log.h"
#include "vehicle/private_car.h"
#include "vehicle/vehicle.h"

namespace {

constexpr size_t POOL_STEP = 64;
constexpr size_t POOL_LARGEST = 1024;
// 1024 / 64 = 16 pools, for slots of 64, 128 and so on up to 1024 bytes.
constexpr size_t POOLS = POOL_LARGEST / POOL_STEP;

// The pool for objects of this size, or null for the heap. Never destroyed: vehicles may still
// be deleted while the program ends.
large_page_slots_t* vehicle_pool(size_t size) {
    if (size == 0 || size > POOL_LARGEST) return nullptr;
    // Built once, on the first allocation, so it does not depend on the order in which static
    // objects are initialised.
    static large_page_slots_t** pools = [] {
        large_page_slots_t** p = new large_page_slots_t*[POOLS];
        for (size_t i = 0; i < POOLS; i++) p[i] = new large_page_slots_t((i + 1) * POOL_STEP, POOL_STEP);
        return p;
    }();
    // The -1 keeps exact multiples in their own pool: 64 bytes go to pool 0, 65 to pool 1, and 100
    // use a slot of 128.
    return pools[(size - 1) / POOL_STEP];
}

} // namespace

void* vehicle_base_t::operator new(size_t size) {
    if (large_page_slots_t* pool = vehicle_pool(size)) return pool->take();
    return ::operator new(size);
}

// The size must lead to the same pool as in operator new. For deletion through a base pointer this
// needs a virtual destructor, which makes the compiler pass the size of the real object.
void vehicle_base_t::operator delete(void* p, size_t size) noexcept {
    if (!p) return;
    if (large_page_slots_t* pool = vehicle_pool(size))
        pool->give_back(p);
    else
        ::operator delete(p);
}

// The defaults agree with set_diagonal_multiplier: 130560 / 724 = 180, plus 1 is 181.
uint16 vehicle_base_t::diagonal_multiplier = 724;
uint16 vehicle_base_t::old_diagonal_multiplier = 724;
uint16 vehicle_base_t::diagonal_vehicle_steps_per_tile = 181;
uint16 vehicle_base_t::old_diagonal_vehicle_steps_per_tile = 181;
uint32 vehicle_base_t::leave_tile_searches = 0;

// Indexed by ribi_t::_dir: south, west, southwest, southeast, north, east, northeast, northwest.
const sint8 vehicle_base_t::dxdy[8][2] = {{-2, 1}, {-2, -1}, {-4, 0}, {0, 2},
                                          {2, -1}, {2, 1},   {4, 0},  {0, -2}};
const sint8 vehicle_base_t::driveleft_base_offsets[8][2] = {{12, 6},   {-12, 6}, {0, 6},  {12, 0},
                                                            {-12, -6}, {12, -6}, {0, -6}, {-12, 0}};
// Equal to driveleft_base_offsets except for northwest, which has -18 instead of -12. Not const,
// because set_overtaking_offsets rewrites it.
sint8 vehicle_base_t::overtaking_base_offsets[8][2] = {{12, 6},   {-12, 6}, {0, 6},  {12, 0},
                                                       {-12, -6}, {12, -6}, {0, -6}, {-18, 0}};

vehicle_base_t::vehicle_base_t() : pos_next(0, 0, 0) {
    set_flag(is_vehicle);
}

vehicle_base_t::vehicle_base_t(koord3d pos) : obj_t(pos), pos_next(pos) {
    set_flag(is_vehicle);
}

void vehicle_base_t::set_diagonal_multiplier(uint32 multiplier, uint32 old_multiplier) {
    // A zero multiplier would divide by zero; keep the previous geometry then.
    if (multiplier != 0) {
        diagonal_multiplier = (uint16)multiplier;
        // Steps on a diagonal tile, fewer for a larger multiplier: 724 gives 181, 1024 gives 127 +
        // 1 = 128.
        diagonal_vehicle_steps_per_tile = (uint16)(130560U / multiplier + 1);
    }
    if (old_multiplier != 0) {
        old_diagonal_multiplier = (uint16)old_multiplier;
        old_diagonal_vehicle_steps_per_tile = (uint16)(130560U / old_multiplier + 1);
    }
}

void vehicle_base_t::set_overtaking_offsets(bool driving_on_the_left) {
    // The signs are applied to this fixed copy and not to the current table, so repeated calls do
    // not flip them back and forth.
    static const sint8 right[8][2] = {{12, 6},   {-12, 6}, {0, 6},  {12, 0},
                                      {-12, -6}, {12, -6}, {0, -6}, {-18, 0}};
    const int sign = driving_on_the_left ? -1 : 1;
    for (int i = 0; i < 8; i++)
        for (int j = 0; j < 2; j++) overtaking_base_offsets[i][j] = (sint8)(sign * right[i][j]);
}

// Matters only when old and new geometry give diagonal tiles a different number of steps; straight
// tiles have 256 in both.
bool vehicle_base_t::need_realignment() const {
    return old_diagonal_vehicle_steps_per_tile != diagonal_vehicle_steps_per_tile &&
           ribi_t::is_bend(direction);
}

bool vehicle_base_t::is_about_to_hop(sint8 neu_xoff, sint8 neu_yoff) {
    // The tile is a diamond twice as wide as high, so its edges are lines of constant 2y + x and
    // 2y - x. Offset (12, 6) gives 24 and 0 and stays inside; (16, 8) gives a = 32 and is over the
    // edge.
    const sint8 a = (sint8)(2 * neu_yoff + neu_xoff);
    const sint8 b = (sint8)(2 * neu_yoff - neu_xoff);
    return a > 31 || a < -31 || b > 31 || b < -31;
}

bool vehicle_base_t::judge_lane_crossing(ribi_t::ribi current_direction, ribi_t::ribi next_direction,
                                         ribi_t::ribi other_next_direction, bool is_overtaking,
                                         bool forced_to_change_lane) {
    // An overtaking mover uses the opposite lane, so overtaking swaps the side given by the
    // traffic rule.
    const bool left = is_overtaking != (welt && welt->get_settings().is_drive_on_left());
    auto turn = [current_direction](ribi_t::ribi d) {
        if (d == ribi_t::rotate90(current_direction)) return -1;
        if (d == ribi_t::rotate90l(current_direction)) return 1;
        return 0;
    };
    // Compares the two turns, with -1 for the rotate90 side, 1 for the rotate90l side and 0 for
    // anything else. If this mover goes on and the other turns to the rotate90l side, t = 1: the
    // paths cross for a mover in the left lane, not in the right. Equal turns (t = 0) count only
    // for a forced lane change.
    const int t = turn(other_next_direction) - turn(next_direction);
    if (left) return forced_to_change_lane ? t >= 0 : t > 0;
    return forced_to_change_lane ? t <= 0 : t < 0;
}

ribi_t::ribi vehicle_base_t::calc_set_direction(const koord3d& start, const koord3d& ende) {
    const sint8 di = (sint8)(ende.x - start.x);
    const sint8 dj = (sint8)(ende.y - start.y);
    ribi_t::ribi r;
    if (dj < 0 && di == 0) {
        r = ribi_t::north;
    } else if (dj > 0 && di == 0) {
        r = ribi_t::south;
    } else if (di < 0 && dj == 0) {
        r = ribi_t::west;
    } else if (di > 0 && dj == 0) {
        r = ribi_t::east;
    } else if (dj > 0 && di > 0) {
        r = ribi_t::southeast;
    } else if (dj < 0 && di < 0) {
        r = ribi_t::northwest;
    } else if (dj < 0 && di > 0) {
        r = ribi_t::northeast;
    } else {
        // Takes the remaining case, di < 0 and dj > 0, but also start equal to ende, which
        // therefore yields southwest.
        r = ribi_t::southwest;
    }
    const ribi_t::dir d = ribi_t::get_dir(r);
    dx = dxdy[d][0];
    dy = dxdy[d][1];
    // steps_next is the last step on the tile, not their number: 255 means 256 steps on a straight
    // tile, 180 means 181 on a diagonal one.
    steps_next = ribi_t::is_single(r) ? (uint8)255 : (uint8)(diagonal_vehicle_steps_per_tile - 1);
    return r;
}

// leave_tile looks the mover up by its old position, so set_pos has to come after it. gr must not
// be null here, as it is dereferenced before enter_tile can handle that.
void vehicle_base_t::hop(grund_t* gr) {
    leave_tile();
    set_pos(gr->get_pos());
    enter_tile(gr);
}

// distance counts in 1/4096 of a step. The return value is the part really used, so the caller can
// keep the rest: 10000 is 2 steps and returns 8192. When a tile is refused it is less than asked
// for.
uint32 vehicle_base_t::do_drive_hops(uint32 distance) {
    const uint32 n = distance >> 12;
    if (n == 0) return 0;
    if (!get_flag(dirty)) {
        mark_image_dirty(get_image(), 0);
        set_flag(dirty);
    }
    uint32 target = steps + n;
    if (target <= steps_next) {
        steps = (uint8)target;
        if (use_calc_height) calc_height(nullptr);
        return distance & ~4095u;
    }
    // moved counts from the start of the present tile, hence -steps. From step 250 of 255 with n =
    // 10, target is 260; the hop leaves target = 4 and moved = -250 + 256 = 6, and adding target
    // at the end gives 10.
    sint64 moved = -(sint64)steps;
    grund_t* last = nullptr;
    while (steps_next < target) {
        grund_t* next = hop_check();
        if (!next) break;
        // The length of the old tile is booked before hop, since entering the new one may change
        // steps_next.
        target -= (uint32)steps_next + 1;
        moved += (sint64)steps_next + 1;
        const koord3d old = get_pos();
        hop(next);
        last = next;
        use_calc_height = true;
        const koord3d now = get_pos();
        // Enter at the edge the mover comes from.
        sint8 x = dx < 0 ? 16 : -16;
        sint8 y = dy < 0 ? 8 : -8;
        // On a diagonal one offset is 0 and the direction alone does not tell the entry edge; it
        // depends on which map coordinate changed. Moving with dx > 0, a change of y gives y = 8,
        // otherwise -8.
        if (dy == 0 && dx != 0) {
            const bool changed_y = old.y != now.y;
            y = dx > 0 ? (changed_y ? 8 : -8) : (changed_y ? -8 : 8);
        } else if (dx == 0 && dy != 0) {
            const bool changed_x = old.x != now.x;
            x = dy > 0 ? (changed_x ? -16 : 16) : (changed_x ? 16 : -16);
        }
        set_xoff(x);
        set_yoff(y);
    }
    if (steps_next != 0) {
        // A refused hop leaves target beyond the tile, so the mover is held at its last step: from
        // 250 with target 260 it stops at 255 and has used 5 steps.
        target = std::min(target, (uint32)steps_next);
    } else if (get_typ() == air_vehicle) {
        steps_next = 255;
        target = 255;
        // target is added to moved below, so taking 255 off here keeps the jump to the tile's end
        // from counting as distance.
        moved -= 255;
    } else {
        target = 0;
    }
    steps = (uint8)target;
    moved += target;
    if (use_calc_height) calc_height(last);
    return (uint32)(moved * 4096);
}

// Only warms the cache and changes nothing. The result is the stage, from 4 (too early or not
// possible) down to 0 (hop due within a frame). With 10 steps a frame and 25 left, 25 >= 20 gives
// stage 2.
uint32 vehicle_base_t::prefetch_near_tiles(uint32 steps_per_frame) const {
    if (!welt) return 4;
    const uint32 left = (uint32)(steps_next - steps);
    const koord k = pos_next.get_2d(), here = get_pos().get_2d();
    // access_nocheck does no range test, so both squares have to be checked first.
    if (!welt->is_within_limits(k) || !welt->is_within_limits(here)) return 4;
    // The tile left at the hop is read again too (its object list loses the mover).
    const planquadrat_t* pl = welt->access_nocheck(k);
    const planquadrat_t* old = welt->access_nocheck(here);
    if (left >= 3 * steps_per_frame) {
        __builtin_prefetch(pl);
        __builtin_prefetch(old);
        return 3;
    }
    if (left >= 2 * steps_per_frame) {
        pl->prefetch(0);
        old->prefetch(0);
        return 2;
    }
    if (left >= steps_per_frame) {
        pl->prefetch(1);
        old->prefetch(1);
        return 1;
    }
    pl->prefetch(2);
    return 0;
}

void vehicle_base_t::calc_height(grund_t* gr) {
    // Cleared first; only a tunnel portal sets it again, so on other tiles the height is worked
    // out once per tile.
    use_calc_height = false;
    zoff_start = zoff_end = 0;
    if (!gr) gr = welt ? welt->lookup(get_pos()) : nullptr;
    if (!gr) return;
    if (gr->ist_tunnel() && gr->ist_karten_boden() && !is_flying()) {
        // A tunnel portal: redone every frame while the mover is on it.
        use_calc_height = true;
        if (grund_t::underground_mode == grund_t::ugm_all ||
            (grund_t::underground_mode == grund_t::ugm_level &&
             gr->get_hoehe() >= grund_t::underground_level))
            return;
        const bool half = steps < steps_next / 2;
        const bool inside = (direction & ribi_type(gr->get_grund_hang())) != 0;
        // A mover heading up the slope is drawn in the first half of the tile and hidden in the
        // second; one coming the other way is hidden first and then drawn.
        if (half == inside) {
            calc_image();
        } else {
            image = IMG_EMPTY;
        }
        return;
    }
    // Brings back the image that a portal may have blanked, once the mover is on open ground.
    if (image == IMG_EMPTY && !gr->ist_tunnel() && gr->ist_karten_boden()) calc_image();
    const slope_t::type hang = gr->get_weg_hang();
    if (hang != slope_t::flat) {
        const ribi_t::ribi r = ribi_type(hang);
        uint8 h = 2;
        if (!(hang & 7)) {
            const bool along = ribi_t::is_single(direction) && (ribi_t::doubles(r) & direction);
            h = along ? 4 : 3;
        }
        // get_hoff weights zoff_start with steps, so it is the height reached at the tile's end,
        // and zoff_end the one at its beginning. Uphill thus sets zoff_start, downhill zoff_end.
        zoff_start = (direction & r) ? h : 0;
        zoff_end = (ribi_t::backward(direction) & r) ? h : 0;
    } else {
        // A pak set without a height step has no way offsets to show.
        const int step = env_t::pak_tile_height_step;
        zoff_start = zoff_end = step ? (uint8)((2 * gr->get_weg_yoff() / step) & 15) : 0;
    }
}

sint16 vehicle_base_t::get_hoff(sint16 raster_width) const {
    const sint8 h = env_t::pak_tile_height_step;
    const sint16 a = (sint16)(-h * zoff_start);
    const sint16 b = (sint16)(-h * zoff_end);
    // Blends both heights by position on the tile. With step 16, zoff_start 2, zoff_end 0, steps
    // 128 and raster 64 this is (-32 * 128 * 64) >> 9 = -512, which add_screen_offset divides by
    // 64 to 8 pixels up.
    return (sint16)((((sint32)a * steps + (sint32)b * (256 - steps)) * raster_width) >> 9);
}

void vehicle_base_t::add_screen_offset(int& x, int& y, int raster_width) const {
    uint32 s = (uint32)steps * (uint16)raster_width;
    if (dx != 0 && dy != 0) {
        // Cutting the low ten bits makes x and y advance together and keeps the mover on the 2:1
        // line of the way. Step 255 at raster 64 gives 16320, cut to 15360, so dx = 2 and dy = 1
        // move it by 30 and 15 pixels.
        s &= ~1023u;
    } else {
        // Diagonal tiles have fewer steps, so each counts for less before dx or dy of 4 or 2 is
        // applied: step 180 at raster 64 gives 11520 * 724 / 1024 = 8145, about 31 pixels for dx =
        // 4.
        s = (s * diagonal_multiplier) >> 10;
    }
    x += (dx * (sint32)s) >> 10;
    y += ((dy * (sint32)s) >> 10) + get_hoff((sint16)raster_width) / 64;
}

void vehicle_base_t::rotate90() {
    const sint16 y_size = welt ? (sint16)(welt->get_size().y - 1) : 0;
    koord3d p = get_pos();
    p.rotate90(y_size);
    set_pos(p);
    pos_next.rotate90(y_size);
    direction = ribi_t::rotate90(direction);
    // The old value is needed for dy after dx has changed. Screen x counts double, hence the
    // factors: south (-2, 1) becomes (-2, -1), which is west in dxdy.
    const sint8 old_dx = dx;
    dx = (sint8)(-2 * dy);
    dy = (sint8)(old_dx / 2);
    const sint8 old_xoff = get_xoff();
    set_xoff((sint8)(-2 * get_yoff()));
    set_yoff((sint8)(old_xoff / 2));
}

void vehicle_base_t::enter_tile(grund_t* gr) {
    if (!gr) {
        const koord3d p = get_pos();
        dbg->error("vehicle_base_t::enter_tile()", "'%s' new position (%i,%i,%i)!", get_name(), p.x, p.y,
                   p.z);
        // A missing tile is replaced by the ground tile of the same square and the position
        // follows it. Off the map there is none, and the mover is then in no tile's list.
        gr = welt ? welt->lookup_kartenboden(p.get_2d()) : nullptr;
        if (!gr) return;
        set_pos(gr->get_pos());
    }
    gr->obj_add(this);
}

// Has to run while the position is still that of the tile being left. The crossing is dealt with
// before the not_on_map exit, so a mover in no list releases it as well.
void vehicle_base_t::leave_tile() {
    grund_t* gr = welt ? welt->lookup(get_pos()) : nullptr;
    if (gr && gr->ist_uebergang()) {
        if (crossing_t* cr = static_cast<crossing_t*>(gr->suche_obj(obj_t::crossing))) {
            // Still on the same crossing at the next tile: keep it closed for us.
            const grund_t* next = welt->lookup(pos_next);
            const crossing_t* next_cr = next && next != gr && next->ist_uebergang()
                                            ? static_cast<crossing_t*>(next->suche_obj(obj_t::crossing))
                                            : nullptr;
            if (!next_cr || next_cr->get_logic() != cr->get_logic()) cr->release_crossing(this);
        }
    }
    if (get_flag(not_on_map)) return;
    if (gr && gr->obj_remove(this)) return;

    const koord3d p = get_pos();
    dbg->error("vehicle_base_t::leave_tile()", "'typ %i' %p could not be removed from %d %d", (int)get_typ(),
               (void*)this, p.x, p.y);
    dbg->message("vehicle_base_t::leave_tile()", "checking all plan squares");
    leave_tile_searches++;
    if (!welt) return;
    auto remove_from = [this](planquadrat_t* plan, sint16 x, sint16 y) {
        for (uint8 i = 0; i < plan->get_boden_count(); i++) {
            if (plan->get_boden_bei(i)->obj_remove(this)) {
                dbg->warning("vehicle_base_t::leave_tile()", "removed vehicle typ %i (%p) from %d %d",
                             (int)get_typ(), (void*)this, x, y);
                return true;
            }
        }
        return false;
    };
    // With a position on the map only the levels of that square are searched, and the method
    // returns even if the mover was not among them.
    if (welt->is_within_limits(p.get_2d())) {
        remove_from(welt->access(p.get_2d()), p.x, p.y);
        return;
    }
    // Last resort: the mover's position is off the map, so any square may hold it.
    const koord size = welt->get_size();
    for (sint16 y = 0; y < size.y; y++)
        for (sint16 x = 0; x < size.x; x++)
            if (remove_from(welt->access(koord(x, y)), x, y)) return;
    dbg->error("vehicle_base_t::leave_tile()", "'%s' %p was not found on any map square!", get_name(),
               (void*)this);
}

// Returns the first vehicle on the tile that is in the way, or null. The asking side is either a
// private car (pcar) or a convoy; the one asking is skipped.
const vehicle_base_t* vehicle_base_t::no_cars_blocking(const grund_t* gr, const convoi_t* cnv,
                                                       ribi_t::ribi current_direction,
                                                       ribi_t::ribi next_direction,
                                                       ribi_t::ribi next_90direction,
                                                       const vehicle_base_t* pcar, sint8 lane_on_the_tile) {
    // Without pcar the convoy decides, and with neither the mover counts as not overtaking.
    // lane_on_the_tile overrides this with -1 or 1; other values leave it.
    bool own_lane = pcar ? pcar->is_overtaking() : cnv && cnv->is_overtaking();
    if (lane_on_the_tile == -1) own_lane = false;
    if (lane_on_the_tile == 1) own_lane = true;
    const bool left = welt && welt->get_settings().is_drive_on_left();
    auto turn45_of = [left](ribi_t::ribi r) { return left ? ribi_t::rotate45l(r) : ribi_t::rotate45(r); };
    const ribi_t::ribi turn45 = turn45_of(next_90direction);
    const ribi_t::ribi side90 =
        left ? ribi_t::rotate90l(next_90direction) : ribi_t::rotate90(next_90direction);
    // The side this mover comes from, as the direction left over. With next_direction northeast
    // and next_90direction east, west, north and east are taken, which leaves south.
    const ribi_t::ribi from90 =
        next_direction == next_90direction
            ? ribi_t::backward(next_direction)
            : (ribi_t::ribi)(~(ribi_t::backward(next_90direction) | next_direction) & ribi_t::all);
    const bool junction = ribi_t::is_threeway(gr->get_weg_ribi(road_wt));
    const koord here = gr->get_pos().get_2d();

    // The first object is normally the way itself.
    for (uint8 i = 1; i < gr->get_top(); i++) {
        const obj_t* obj = gr->obj_bei(i);
        if (!obj || !obj->is_moving() || obj->get_typ() == obj_t::pedestrian) continue;
        const vehicle_base_t* v = static_cast<const vehicle_base_t*>(obj);
        bool other_overtaking = false;
        bool moving = false;
        if (obj->get_typ() == obj_t::road_vehicle) {
            const convoi_t* other = static_cast<const vehicle_t*>(v)->get_convoi();
            if (other && other == cnv) continue;
            other_overtaking = other && other->is_overtaking();
            // Slow vehicles count as standing. Several of the turning tests below need moving, so
            // a standing vehicle does not block a crossing path there.
            moving = other && other->get_akt_speed() > 12;
        } else if (obj->get_waytype() != road_wt) {
            continue;
        } else if (const private_car_t* car =
                       obj->get_typ() == obj_t::road_user ? dynamic_cast<const private_car_t*>(v) : nullptr) {
            if (car == pcar) continue;
            other_overtaking = car->is_overtaking();
            moving = car->get_current_speed() > 1;
        }
        const ribi_t::ribi dir = v->direction;
        if (dir == 255) continue;
        const bool same_lane = own_lane == other_overtaking;
        // The direction in which the other vehicle leaves the tile; if its next position is still
        // on this square, its present direction stands in.
        const ribi_t::ribi o = v->pos_next.get_2d() == here ? dir : ribi_type(here, v->pos_next);
        const bool mid_turn = dir == turn45_of(o);
        const bool w = o == from90;

        // The first three tests concern vehicles going the same way and need the same lane. The
        // two after them concern crossing paths and ignore the lane.
        if (dir == next_direction && !junction && same_lane) return v;
        if (o == next_90direction && same_lane) return v;
        if (dir == next_direction && !mid_turn && next_direction != turn45 && same_lane) return v;
        if (next_direction == turn45 &&
            ((moving && ribi_t::is_perpendicular(from90, dir)) ||
             (o == ribi_t::backward(from90) && mid_turn) || ((dir == o || mid_turn) && moving && w)))
            return v;
        if (next_direction == next_90direction &&
            (ribi_t::is_perpendicular(from90, dir) ||
             (moving && mid_turn && (o == side90 || (dir != ribi_t::backward(current_direction) && w)))))
            return v;
        if (same_lane && dir == current_direction && from90 == 0) return v;
    }
    return nullptr;
}
