// What an aircraft does on every hop (height, speed limit and friction of each flight phase,
// the liftoff) and how it is drawn above the landscape with its shadow.
#include <algorithm>
#include <limits>

#include "boden/grund.h"
#include "boden/wege/runway.h"
#include "dataobj/environment.h"
#include "dataobj/route.h"
#include "descriptor/vehicle_desc.h"
#include "descriptor/way_desc.h"
#include "display/blit.h"
#include "display/colors.h"
#include "display/jorgraph.h"
#include "jorconvoi.h"
#include "jorworld.h"
#include "vehicle/air_vehicle.h"

namespace {

// As the largest sint32 it can never lower the convoy's limit at the end of hop.
constexpr sint32 UNLIMITED = std::numeric_limits<sint32>::max();

// Down to a multiple of step (towards minus infinity); step 0 leaves v.
sint32 floor_to(sint32 v, sint32 step) {
    if (step <= 0) return v;
    const sint32 r = v % step;
    // The remainder of a negative number is negative or 0 in C++, hence the extra step: with step
    // 16, 37 gives 32 and -5 gives -16.
    return r < 0 ? v - r - step : v - r;
}

sint16 to_height(sint64 v) {
    return (sint16)std::clamp<sint64>(v, std::numeric_limits<sint16>::min(),
                                      std::numeric_limits<sint16>::max());
}

} // namespace

sint32 air_vehicle_t::get_taxi_speed() const {
    const sint32 top = desc ? desc->get_topspeed() : 0;
    // A top speed of 200 gives 50 * 64 / 5 = 640; from 240 on the result stays at 768. Without a
    // descriptor it is 0.
    return std::min<sint32>(top / 4, 60) * 64 / 5;
}

sint32 air_vehicle_t::get_third_of_top_speed() const {
    // The factor 64 / 5 of the taxi speed, divided by 3: 900 gives 3840. The product is formed in
    // 64 bits so that it cannot overflow.
    return (sint32)((sint64)(desc ? desc->get_topspeed() : 0) * 64 / 15);
}

// Each phase works in absolute pixels, with hc for the ground of the current tile and hn for the
// next one, and stores flying_height relative to the next tile, where the aircraft is after
// vehicle_t::hop. The phases must therefore be handled before that call.
void air_vehicle_t::hop(grund_t* gr) {
    const sint32 h = env_t::pak_tile_height_step;
    const sint32 hc = h * get_pos().z;
    const sint32 hn = h * pos_next.z;
    const sint32 top = desc ? desc->get_topspeed() : 0;
    const sint32 third = get_third_of_top_speed();
    const sint32 taxi = get_taxi_speed();
    const sint64 ri = route_index;
    // One height step towards target_height.
    auto step_towards_target = [&](sint32 height) {
        // Climbing ends on a multiple of h, sinking keeps the remainder: with h = 16, 37 climbs to
        // 48 but sinks to 21.
        if (height < target_height) return floor_to(height + h, h);
        if (height > target_height) return height - h;
        return height;
    };
    sint32 new_limit = UNLIMITED;
    sint64 friction = 16;

    switch (state) {
    case departing: {
        flying_height = 0;
        target_height = to_height(hc);
        // Computed signed: an index before takeoff must not wrap.
        const sint64 tiles = takeoff == NOT_USED ? 0 : ri - (sint64)takeoff;
        // Friction falls along the run: 28 at takeoff, then 9, 5 and 4, and 1 from seven tiles on.
        // The inner max keeps the divisor positive when the index lies before takeoff.
        friction = std::max<sint64>(1, 28 / std::max<sint64>(1, 2 * tiles + 1));
        const grund_t* here = welt ? welt->lookup(get_pos()) : nullptr;
        const weg_t* w = here ? here->get_weg(air_wt) : nullptr;
        const bool runway = w && w->get_desc() && w->get_desc()->get_styp() == type_runway;
        // The end where the run begins has a single direction too; the index test keeps it from
        // passing for the far end.
        const bool far_end = runway && takeoff != NOT_USED && ri > (sint64)takeoff + 1 &&
                             ribi_t::is_single(w->get_ribi_unmasked());
        const sint32 speed = cnv ? cnv->get_akt_speed() : 0;
        // The run goes on while the aircraft is on the runway, short of its far end and not faster
        // than a third of its top speed.
        if (runway && !far_end && speed <= third) {
            new_limit = UNLIMITED;
        } else {
            // Lift-off.
            state = flying;
            if (takeoff != NOT_USED) {
                block_reserver(takeoff, touchdown == NOT_USED ? NOT_USED : touchdown - 1, false);
            }
            // Keeps the absolute height when the ground changes: from level 2 to level 1 with h =
            // 16 the aircraft is 16 above the next tile. The climb itself starts with the next
            // hop.
            flying_height = to_height(hc - hn);
            target_height = to_height(hc + 3 * h);
            new_limit = UNLIMITED;
            friction = 1;
        }
        break;
    }
    case flying: {
        const sint32 height = step_towards_target(hc + flying_height);
        flying_height = to_height(height - hn);
        // Between 2 and 5 height steps above the terrain ahead.
        if (target_height - hn > 5 * h) {
            target_height = to_height(target_height - 2 * h);
        } else if (target_height - hn < 2 * h) {
            // With h = 16 and a target of 48, ground ahead at 32 leaves just 16, less than 32, so
            // the target becomes 80, three steps above that ground.
            target_height = to_height(target_height + 2 * h);
        }
        new_limit = UNLIMITED;
        friction = 0;
        break;
    }
    case landing: {
        new_limit = third;
        const sint32 height = step_towards_target(hc + flying_height);
        friction = 8;
        if (touchdown != NOT_USED && ri < (sint64)touchdown) {
            const route_t* r = cnv ? cnv->get_route() : nullptr;
            // Without a route that reaches touchdown, the next tile's ground is used as the runway
            // height.
            const sint64 rh =
                r && touchdown < r->get_count() ? (sint64)h * r->at((uint16)touchdown).z : (sint64)hn;
            // On level ground at 0 with h = 16, touchdown 20 and index 16 leave 3 tiles, so an
            // aircraft above 48 sinks towards 48.
            const sint64 left = (sint64)touchdown - ri - 1;
            if (height < rh + h) {
                target_height = to_height(rh + h);
            } else if ((sint64)height + (hn - hc) > rh + h * left) {
                // A glide path of one step per tile.
                target_height = to_height(rh + h * left);
            }
        } else {
            target_height = to_height(hn);
            // Braking starts only once the aircraft has reached the ground.
            if (height == hn) {
                const sint32 speed = cnv ? cnv->get_akt_speed() : 0;
                if (speed > taxi) {
                    const sint64 n = search_for_stop == NOT_USED ? 0 : (sint64)search_for_stop - ri;
                    // The limit shrinks with the square of the tiles left: a top speed of 900
                    // gives taxi 768 and third 3840, so 3 tiles allow 3840, 2 allow 3072 and 1
                    // allows 768.
                    new_limit = (sint32)std::min<sint64>(third, (sint64)taxi * n * n);
                    const sint64 short_of = std::max<sint64>(0, 6 - n);
                    // At a top speed of 900, friction is 8 with 6 tiles left, 44 with 3 and 75
                    // with 1, where top / 12 caps the 108.
                    friction = std::min<sint64>(4 * short_of * short_of + 8, std::max<sint64>(8, top / 12));
                } else {
                    new_limit = taxi;
                    friction = 16;
                }
            }
        }
        flying_height = to_height(height - hn);
        break;
    }
    case circling:
        new_limit = third;
        // Holds the absolute height over uneven ground; target_height plays no part while
        // circling.
        flying_height = to_height((sint32)flying_height + hc - hn);
        friction = 4;
        break;
    default:
        target_height = to_height(hn);
        flying_height = 0;
        new_limit = taxi;
        friction = 16;
        break;
    }

    vehicle_t::hop(gr);
    // Set after vehicle_t::hop, so the values of this phase replace whatever the base class left
    // there.
    speed_limit = new_limit;
    current_friction = (sint16)std::clamp<sint64>(friction, 0, std::numeric_limits<sint16>::max());
    if (cnv) {
        // A lower limit is passed on at once; a higher one is left to the recalculation requested
        // next.
        if (speed_limit < cnv->get_speed_limit()) cnv->set_speed_limit(speed_limit);
        cnv->must_recalc_speed_limit();
        cnv->must_recalc_data();
    }
}

void air_vehicle_t::enter_tile(grund_t* gr) {
    vehicle_t::enter_tile(gr);
    if (!gr || !is_on_ground()) return;
    if (weg_t* w = gr->get_weg(air_wt)) {
        // Each vehicle books its own freight, but the convoy is counted through its leading
        // vehicle alone, so once per tile. A landing aircraft whose flying_height is already 0 is
        // booked as well.
        w->book(total_freight, weg_t::WAY_STAT_GOODS);
        if (leading) w->book(1, weg_t::WAY_STAT_CONVOIS);
    }
}

image_id air_vehicle_t::get_image() const {
    return is_flying() ? IMG_EMPTY : image;
}

image_id air_vehicle_t::get_outline_image() const {
    return is_flying() ? image : IMG_EMPTY;
}

uint32 air_vehicle_t::get_outline_colour() const {
    return is_flying() ? (color_idx_to_rgb(240) | 0x680000) : 0;
}

const char* air_vehicle_t::is_deletable(const player_t* p) {
    return is_on_ground() ? vehicle_t::is_deletable(p) : nullptr;
}

sint32 air_vehicle_t::drawn_height() const {
    const sint32 h = env_t::pak_tile_height_step;
    const sint32 target = (sint32)target_height - h * get_pos().z;
    // flying_height changes once per tile, so the picture moves in between: with h = 16 and steps
    // = 128, a height of 32 and a target of 48 give 40. min and max stop the movement at the
    // target.
    const sint32 move = h * steps / 256;
    const sint32 cur = flying_height;
    if (cur < target) return std::min(target, cur + move);
    if (cur > target) return std::max(target, cur - move);
    return cur;
}

void air_vehicle_t::display_after(int xpos, int ypos, sint8 clip_num) const {
    if (!is_flying() || image == IMG_EMPTY) return;
    const sint32 h = env_t::pak_tile_height_step;
    // On level 2 with a height of 48 and h = 16 this is 3 + 2 - 1 = 4, so an underground level of
    // 3 hides the aircraft.
    const sint32 level = (h ? flying_height / h : 0) + get_pos().z - 1;
    if (grund_t::underground_level < level) return;
    const int raster = get_tile_raster_width();
    int x = 0, y = 0;
    get_screen_offset(x, y, raster);
    x += xpos + get_xoff() * raster / 64;
    // Screen y grows downwards, so the height is subtracted. Offsets are scaled from a 64-pixel
    // tile: at raster 128, a height of 48 moves the image up by 96.
    y += ypos + (get_yoff() - drawn_height() - 2) * raster / 64;
    // The second call after drawing swaps back, so no return may come between the two.
    display_swap_clip_wh(clip_num);
    display_color(image, (scr_coord_val)x, (scr_coord_val)y, (sint8)get_player_nr(), true, get_flag(dirty),
                  clip_num);
    display_swap_clip_wh(clip_num);
}

void air_vehicle_t::display_overlay(int xpos, int ypos) const {
    if (!is_flying()) {
        vehicle_t::display_overlay(xpos, ypos);
        return;
    }
    if (image == IMG_EMPTY) return;
    const int raster = get_tile_raster_width();
    // Raised like the image, so the overlay stays with the aircraft and not with its shadow.
    vehicle_t::display_overlay(xpos, ypos - drawn_height() * raster / 64);
}
