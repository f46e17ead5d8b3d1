// Lanes of road vehicles: where a road vehicle is drawn on its tile, the repaint when its
// convoy changes lanes, and the search for road users on the other lane beside the convoy.
#include <algorithm>

#include "boden/grund.h"
#include "boden/wege/strasse.h"
#include "dataobj/settings.h"
#include "display/image_store.h"
#include "display/viewport.h"
#include "jorconvoi.h"
#include "jorworld.h"
#include "vehicle/private_car.h"
#include "vehicle/road_vehicle.h"

namespace {

const strasse_t* road_on(const grund_t* gr) {
    return gr ? static_cast<const strasse_t*>(gr->get_weg(road_wt)) : nullptr;
}

} // namespace

// The overtaking state belongs to the convoy, so its vehicles share one overtaker; without a
// convoy there is none.
overtaker_t* road_vehicle_t::get_overtaker() {
    return cnv;
}

bool road_vehicle_t::is_overtaking() const {
    return cnv && cnv->is_overtaking();
}

void road_vehicle_t::get_screen_offset(int& xoff, int& yoff, sint16 raster_width, bool prev_based) const {
    xoff = yoff = 0;
    vehicle_t::add_screen_offset(xoff, yoff, raster_width);
    // Without a direction there is no row in the offset tables, so only the basic offset applies.
    if (direction == ribi_t::none) return;
    const int dir = ribi_t::get_dir(direction);
    if (welt && welt->get_settings().is_drive_on_left()) {
        // The tables are given for a raster width of 64: an entry of 12 becomes 24 at width 128.
        xoff += (raster_width * driveleft_base_offsets[dir][0]) >> 6;
        yoff += (raster_width * driveleft_base_offsets[dir][1]) >> 6;
    }
    // prev_based takes the lane held before the last change, which refresh needs to find the old
    // picture.
    const sint8 t = !cnv ? 0 : prev_based ? cnv->get_prev_tiles_overtaking() : cnv->get_tiles_overtaking();
    const int ox = (raster_width * overtaking_base_offsets[dir][0]) >> 6;
    const int oy = (raster_width * overtaking_base_offsets[dir][1]) >> 6;
    if (t > 0) {
        xoff += ox;
        yoff += oy;
    } else if (t < 0) {
        // A negative count shifts the vehicle by a fifth to the opposite side, for example 2
        // pixels for an offset of 12.
        xoff -= ox / 5;
        yoff -= oy / 5;
    }
}

void road_vehicle_t::add_screen_offset(int& x, int& y, int raster_width) const {
    int dx_lane = 0, dy_lane = 0;
    get_screen_offset(dx_lane, dy_lane, (sint16)raster_width, false);
    x += dx_lane;
    y += dy_lane;
}

// The dirty flag is for the new place. The old place is marked here separately with the previous
// lane's offset; without that, a remnant of the picture could stay on screen after a lane change.
void road_vehicle_t::refresh() {
    set_flag(obj_t::dirty);
    if (!welt || !welt->get_viewport() || get_pos() == koord3d::invalid || image == IMG_EMPTY) return;
    const sint16 r = get_tile_raster_width();
    int x = 0, y = 0;
    get_screen_offset(x, y, r, true);
    const scr_coord sc = welt->get_viewport()->get_screen_coord(get_pos(), koord(get_xoff(), get_yoff()));
    display_mark_img_dirty(image, (scr_coord_val)(sc.x + x), (scr_coord_val)(sc.y + y));
}

// Searches backwards along the route from the next tile to one behind the convoy's tail, or just
// the foremost tile, and returns the first road user found on the lane the convoy is not using.
vehicle_base_t* road_vehicle_t::other_lane_blocked(bool only_search_top, sint8 offset) const {
    if (!leading || !cnv || !welt) return nullptr;
    const route_t* r = cnv->get_route();
    const sint32 n = (sint32)r->get_count();
    if (n == 0) return nullptr;
    sint32 t;
    if (cnv->get_vehicle_count() == 1) {
        // route_index names the next tile, so a single vehicle stands one before it.
        t = route_index == 0 ? 0 : route_index - 1;
    } else {
        t = -1;
        const koord3d tail = cnv->back()->get_pos();
        for (sint32 i = 0; i < n; i++) {
            if (r->at((uint16)i) == tail) {
                t = i;
                break;
            }
            // The tail cannot be ahead of the front. If it was not found by then, t stays -1 and
            // the search reaches back to the route's start.
            if (r->at((uint16)i) == get_pos()) break;
        }
    }
    const sint32 top = std::min<sint32>(route_index + offset, n - 1);
    t += offset;
    // c is the tile behind the tail. With route_index 8, the tail at 5 and offset 0, tiles 8 down
    // to 4 are searched.
    const sint32 c = t - 1;
    sint32 end;
    if (only_search_top) {
        end = top;
    } else {
        end = std::max<sint32>(c, 0);
        if (top < end) return nullptr;
    }
    const bool own = cnv->is_overtaking();
    for (sint32 i = top; i >= end; i--) {
        const grund_t* gr = welt->lookup(r->at((uint16)i));
        if (!gr) {
            cnv->suche_neue_route();
            return nullptr;
        }
        const strasse_t* str = road_on(gr);
        if (!str) continue;
        const sint8 mode = str->get_overtaking_mode();
        // These modes have no second lane for the same direction, so nobody there counts as being
        // beside the convoy.
        if (mode == twoway_mode || mode == loading_only_mode || mode == prohibited_mode) {
            if (only_search_top) return nullptr;
            continue;
        }
        for (uint8 j = 1; j < gr->get_top(); j++) {
            obj_t* o = gr->obj_bei(j);
            if (!o || !o->is_moving() || o->get_typ() == obj_t::pedestrian) continue;
            vehicle_base_t* v = static_cast<vehicle_base_t*>(o);
            bool standing = false;
            if (o->get_typ() == obj_t::road_vehicle) {
                const convoi_t* oc = static_cast<vehicle_t*>(v)->get_convoi();
                // Same overtaking state means same lane. A vehicle without a convoy cannot be
                // sorted to a lane and counts as beside.
                if (oc == cnv || (oc && oc->is_overtaking() == own)) continue;
                standing = oc && oc->get_akt_speed() == 0;
            } else if (o->get_typ() == obj_t::road_user) {
                if (v->is_overtaking() == own) continue;
                const private_car_t* car = dynamic_cast<const private_car_t*>(v);
                standing = car && car->get_current_speed() == 0;
            } else {
                continue;
            }
            // Someone standing on the rearmost tile will not catch up with the tail and is no
            // obstacle.
            if (i == end && !only_search_top && standing) continue;
            if (i != c && i != t) return v;
            // At the tail and behind it a vehicle matters only if its path crosses ours. The turn
            // is judged at the tail's tile in both cases, which needs a route point before and
            // after it.
            const sint32 k = i == c ? i + 1 : i;
            if (k > 0 && k < n - 1) {
                const koord3d a = r->at((uint16)(k - 1)), b = r->at((uint16)k), e = r->at((uint16)(k + 1));
                if (judge_lane_crossing(ribi_type(a, b), ribi_type(b, e),
                                        ribi_type(v->get_pos(), v->pos_next), own, true))
                    return v;
            }
        }
    }
    return nullptr;
}
