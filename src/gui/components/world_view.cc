/*
 * Draws a patch of the map in a window by walking a precomputed list of square offsets.
 * calc_offsets builds that list and its bounding rectangle whenever the size is set; internal_draw
 * turns each offset into a pixel position, paints the ground and then the objects, and frames the
 * result. Derived classes supply the position through get_location and may pass an object to
 * centre on. prepared_rect remembers which tiles were prepared last, and invalidate_all resets it
 * in all views through the shared view_list.
 */
#include "gui/components/world_view.h"

#include <algorithm>

#include "boden/grund.h"
#include "dataobj/environment.h"
#include "display/blend.h"
#include "display/blit.h"
#include "display/colors.h"
#include "display/jorgraph.h"
#include "display/palette.h"
#include "display/shapes.h"
#include "display/viewport.h"
#include "jorevent.h"
#include "jorobj.h"
#include "jorplan.h"
#include "jorworld.h"
#include "vehicle/air_vehicle.h"
#include "vehicle/jorvehicle.h"

vector_tpl<world_view_t*> world_view_t::view_list;

// The raster is taken once here, and both the offsets and the drawing use it, so the two always
// agree on the tile size.
world_view_t::world_view_t(scr_size size) : raster(base_tile_raster_width), min_size(size) {
    gui_component_t::set_size(size);
    calc_offsets(size, 5);
    view_list.append(this);
}

world_view_t::~world_view_t() {
    view_list.remove(this);
}

void world_view_t::set_size(scr_size size) {
    gui_component_t::set_size(size);
    calc_offsets(size, 5);
}

bool world_view_t::infowin_event(const event_t* ev) {
    karte_t* welt = karte_t::world;
    if (welt && ev->ev_class == EV_RELEASE && ev->ev_code == BUTTON_LEFT) {
        const koord3d here = get_location();
        if (welt->is_within_limits(here.get_2d())) welt->get_viewport()->change_world_position(here);
    }
    return true;
}

void world_view_t::invalidate_all() {
    // With the remembered area discarded, the comparison in internal_draw fails and prepare_tiles
    // runs again.
    for (world_view_t* v : view_list) v->prepared_rect.discard_area();
}

// For each offset x + y is the screen row and x - y the column in half tiles. Raster 64, size 128
// x 64 and dy_off 5 give max_dx 6 and max_dy 7 & 0xFFE = 6: six steps of y with eight columns
// each, 48 offsets. The mask keeps max_dy even, so y + x is even in the first inner loop and y + 1
// + x in the second, and the halving is exact.
void world_view_t::calc_offsets(scr_size size, sint16 dy_off) {
    offsets.clear();
    const sint16 h2 = (sint16)std::max(1, raster / 2);
    const sint16 max_dx = (sint16)(size.w / h2 + 2);
    const sint16 max_dy = (sint16)((size.h / h2 + dy_off) & 0xFFE);
    for (sint16 y = (sint16)-max_dy; y <= 5; y += 2) {
        for (sint16 x = -2; x < max_dx; x += 2)
            offsets.append(koord((sint16)((y + x) / 2), (sint16)((y - x) / 2)));
        for (sint16 x = -1; x < max_dx; x += 2) {
            offsets.append(koord((sint16)((y + 1 + x) / 2), (sint16)((y + 1 - x) / 2)));
        }
    }
    // Starting from 0 keeps the viewed square itself inside the rectangle. Both ends count, hence
    // the + 1: x from -4 to 5 is 10 wide.
    sint16 min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    for (const koord& o : offsets) {
        min_x = std::min(min_x, o.x);
        min_y = std::min(min_y, o.y);
        max_x = std::max(max_x, o.x);
        max_y = std::max(max_y, o.y);
    }
    display_rect = rect_t(koord(min_x, min_y), (sint16)(max_x - min_x + 1), (sint16)(max_y - min_y + 1));
}

void world_view_t::internal_draw(scr_coord offset, const obj_t* obj) {
    karte_t* welt = karte_t::world;
    if (!welt) return;
    // The movers drawn must stand where they are, not where they last stepped.
    welt->sync_wake_all();
    // Small views always draw at the pak's base size; the main view switches back next frame.
    display_normal = display_base_img;
    display_color = display_base_img;
    display_blend = display_base_img_blend;
    display_alpha = display_base_img_alpha;
    current_tile_raster_width = raster;

    const koord3d here = get_location();
    koord fine(0, 0);
    sint16 shift = 0;
    if (obj) {
        const sint8 xoff = obj->get_xoff();
        const sint8 yoff = obj->get_yoff();
        // Object offsets are in 64-pixel units, and * raster >> 6 scales them to the tile size.
        // Vertically, whole steps of 32 become a shift of the centre square by one in both x and
        // y, and only the rest stays as pixels: yoff -40 gives shift -1 and, at raster 64, fine.y
        // 8.
        fine.x = (sint16)((-xoff * raster) >> 6);
        fine.y = (sint16)((((-yoff) % 32) * raster) >> 6);
        shift = (sint16)(yoff / 32);
        if (obj->is_moving()) {
            int vx = 0, vy = 0;
            // The cast relies on every object that reports is_moving() being a vehicle_base_t.
            static_cast<const vehicle_base_t*>(obj)->get_screen_offset(vx, vy, raster);
            fine.x = (sint16)(fine.x - vx);
            fine.y = (sint16)(fine.y - vy);
        }
    }
    const grund_t* top = welt->lookup_kartenboden(here.get_2d());
    if (!top) return;

    // Offsets the height that is subtracted from each tile below. At raster 64, height step 16 and
    // z 3 this is 48, and a ground tile at height 3 loses the same 48, so it stays at the anchor
    // line.
    sint16 hgt = (sint16)((here.z * env_t::pak_tile_height_step * raster) >> 6);
    if (obj && obj->get_typ() == obj_t::air_vehicle) {
        // A flying aircraft is lifted by its height above its way (in 64-pixel units).
        const air_vehicle_t* air = static_cast<const air_vehicle_t*>(obj);
        if (air->is_flying()) {
            const sint32 above = air->flying_height - air->get_hoff(64) - 2;
            hgt = (sint16)(hgt + ((above * raster) >> 6));
        }
    }
    const scr_coord p = get_pos() + offset;
    const scr_size size = get_size();
    const scr_coord_val ix = (scr_coord_val)(p.x + 1), iy = (scr_coord_val)(p.y + 1);
    const scr_coord_val iw = (scr_coord_val)(size.w - 2), ih = (scr_coord_val)(size.h - 2);
    const clip_dimension old_clip = display_get_clip_wh();
    // Leaves before the clip rectangle is changed, so there is nothing to restore. A view less
    // than 3 pixels wide or high has no interior and ends here too.
    if (iw <= 0 || ih <= 0 || ix >= old_clip.xx || iy >= old_clip.yy || ix + iw <= old_clip.x ||
        iy + ih <= old_clip.y) {
        return;
    }

    rect_t area(display_rect.origin + koord((sint16)(here.x + shift), (sint16)(here.y + shift)),
                display_rect.size);
    area.mask(rect_t(koord(0, 0), welt->get_size()));
    if (area != prepared_rect) {
        welt->prepare_tiles(area, prepared_rect);
        prepared_rect = area;
    }

    display_set_clip_wh(ix, iy, iw, ih, 0, true);
    mark_rect_dirty_wc(ix, iy, ix + iw, iy + ih);
    const PIXVAL background = grund_t::underground_mode != grund_t::ugm_none ? color_idx_to_rgb(COL_BLACK)
                                                                             : env_t::background_color;
    display_fillbox_wh_clip_rgb(ix, iy, iw, ih, background, false);

    const bool vehicle = obj && obj->is_moving();
    // A moving object is placed near the middle, a fixed position at the lower edge: with ih 128
    // and raster 64 the anchor is 16 or 64.
    const sint16 yoff_anchor = vehicle ? (sint16)(ih / 2 - (raster * 3) / 4) : (sint16)(ih - raster);
    const sint16 dx = (sint16)((iw - raster) / 2 + fine.x);
    const sint16 dy = (sint16)(yoff_anchor + hgt + fine.y);

    struct candidate_t {
        const planquadrat_t* plan;
        const grund_t* gr;
        sint16 x, y;
    };
    vector_tpl<candidate_t> candidates;
    for (const koord& o : offsets) {
        const koord k((sint16)(here.x + shift + o.x), (sint16)(here.y + shift + o.y));
        // One square along x moves half a tile right and a quarter down: 32 and 16 pixels at
        // raster 64. The candidates keep the back-to-front order of the offsets.
        const sint16 off_x = (sint16)(dx + ((o.x - o.y) * 32 * raster) / 64);
        if (k.x < 0 || k.y < 0 || off_x > iw || off_x + raster < 0) continue;
        const planquadrat_t* plan = welt->access(k);
        const grund_t* g = plan ? plan->get_kartenboden() : nullptr;
        if (!g) continue;
        sint8 h = g->get_hoehe();
        if (grund_t::underground_mode == grund_t::ugm_level && h > grund_t::underground_level) {
            h = grund_t::underground_level;
        }
        const sint16 ypos = (sint16)(dy + ((o.x + o.y) * 16 * raster) / 64 -
                                     ((env_t::pak_tile_height_step * h * raster) >> 6));
        candidates.append({plan, g, off_x, ypos});
    }
    // The ground of the squares is painted before any objects, so that a nearer tile's ground does
    // not cover what stands behind it.
    for (const candidate_t& c : candidates) {
        if (c.y > ih) break;
        if (c.y + raster >= 0) {
            const_cast<grund_t*>(c.gr)->display_if_visible((sint16)(ix + c.x), (sint16)(iy + c.y), raster, 0,
                                                           false);
        }
    }
    for (const candidate_t& c : candidates) {
        // Goes on for two raster heights below the lower edge, because tall objects on those tiles
        // can still reach up into the view.
        if (c.y + raster >= 0 && c.y - 2 * raster < ih) {
            const sint8 h = c.gr->get_hoehe();
            const sint8 hmin = std::min(h, grund_t::underground_level);
            const sint8 hmax = grund_t::underground_mode == grund_t::ugm_all
                                   ? (c.gr->ist_tunnel() ? h : (sint8)(h - 1))
                                   : grund_t::underground_level;
            c.plan->display_obj((sint16)(ix + c.x), (sint16)(iy + c.y), raster, false, hmin, hmax, 0);
        } else if (c.y > ih) {
            break;
        }
    }
    if (shift != 0 && obj) {
        if (const grund_t* gr = welt->lookup(obj->get_pos())) {
            // The centre square was moved by shift, so the object's own tile lies elsewhere and is
            // drawn once more on top. Shift -1 at raster 64 puts it 32 pixels below dy, before its
            // height is subtracted.
            const sint16 y = (sint16)(dy - ((shift * 32 * raster) >> 6) -
                                      ((env_t::pak_tile_height_step * gr->get_hoehe() * raster) >> 6));
            gr->display_obj_all((sint16)(ix + dx), (sint16)(iy + y), raster, false, 0);
        }
    }

    // The frame lies one pixel outside the inner area, so the caller's clip must be back before it
    // is drawn.
    display_set_clip_wh(old_clip.x, old_clip.y, old_clip.w, old_clip.h, 0);
    display_ddd_box_clip_rgb(p.x, p.y, size.w, size.h, color_idx_to_rgb(229), color_idx_to_rgb(233));
}
