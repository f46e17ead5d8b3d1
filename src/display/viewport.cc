/*
 * Converts between map squares and screen pixels of a slanted map view and finds the ground under
 * a screen point. The position is the square ij_off plus the pixel rests x_off and y_off;
 * view_ij_off leads from it to the top-left square. cached_aggregated_off holds the negated sum of
 * both squares, so a change to either must be followed by update_cached_values. get_screen_coord
 * has the forward formula; the three-argument change_world_position and
 * get_ground_on_screen_coordinate solve it backwards and must change with it.
 */
#include "display/viewport.h"

#include "boden/grund.h"
#include "dataobj/environment.h"
#include "display/jorgraph.h"
#include "jordebug.h"
#include "jorworld.h"
#include "obj/zeiger.h"

namespace {
// Below 4 pixels the half and quarter tile widths vanish and every conversion would divide by zero.
constexpr sint16 MIN_TILE_WIDTH = 4;

// Whether a ground is drawn in the current underground mode.
bool is_visible(const grund_t* gr) {
    // A tunnel shows in level mode when its base or highest corner meets the level: at level 2,
    // height 1 with a slope rising by 1 passes. Other ground is the reverse and vanishes in full
    // underground mode.
    const sint8 level = grund_t::underground_level;
    const sint8 h = gr->get_hoehe();
    if (gr->ist_tunnel()) {
        switch (grund_t::underground_mode) {
        case grund_t::ugm_all:
            return true;
        case grund_t::ugm_none:
            return gr->ist_karten_boden();
        default:
            return h == level || h + slope_t::max_diff(gr->get_grund_hang()) == level ||
                   (gr->ist_karten_boden() && h <= level);
        }
    }
    switch (grund_t::underground_mode) {
    case grund_t::ugm_none:
        return true;
    case grund_t::ugm_level:
        return h <= level;
    default:
        return false;
    }
}

// The height of a slope's corner at a grid point: north-west normally, other corners at the
// east and south edges of the map.
sint8 corner_height(slope_t::type slope, sint32 gx, sint32 gy, const karte_t* world) {
    // A slope packs four corner heights as base-3 digits: 36 = 27 + 9 gives 1 for the first two
    // corners and 0 for the rest. Points at size.x or size.y have no square of their own, so the
    // outer corner of the neighbour inside the map is read.
    const koord size = world->get_size();
    if (gx != size.x && gy != size.y) return (sint8)(slope / 27);
    if (world->is_within_limits(koord((sint16)(gx - 1), (sint16)gy))) return (sint8)((slope / 9) % 3);
    if (world->is_within_limits(koord((sint16)gx, (sint16)(gy - 1)))) return (sint8)(slope % 3);
    return (sint8)((slope / 3) % 3);
}
} // namespace

viewport_t::viewport_t(karte_t* world, koord ij_off, sint16 x_off, sint16 y_off)
    : world(world), ij_off(ij_off), x_off(x_off), y_off(y_off) {
    if (!world) dbg->fatal("viewport_t::viewport_t()", "world");
    metrics_updated();
}

void viewport_t::metrics_updated() {
    cached_disp_width = (sint16)display_get_width();
    cached_disp_height = (sint16)display_get_height();
    cached_img_size = tile_raster_width < MIN_TILE_WIDTH ? MIN_TILE_WIDTH : tile_raster_width;
    const sint16 S = cached_img_size;
    // From the middle square to the top-left one: a 1024 x 768 screen at S = 64 gives (-8 - 12, 8
    // - 12) = (-20, -4).
    view_ij_off = koord((sint16)(-cached_disp_width / (2 * S) - cached_disp_height / S),
                        (sint16)(cached_disp_width / (2 * S) - cached_disp_height / S));
    update_cached_values();
}

void viewport_t::update_cached_values() {
    cached_aggregated_off =
        koord((sint16) - (ij_off.x + view_ij_off.x), (sint16) - (ij_off.y + view_ij_off.y));
}

void viewport_t::set_viewport_ij_offset(koord k) {
    view_ij_off = k;
    update_cached_values();
}

scr_coord viewport_t::get_screen_coord(koord3d pos, koord off) const {
    const sint32 S = cached_img_size;
    const sint32 a = cached_aggregated_off.x + pos.x;
    const sint32 b = cached_aggregated_off.y + pos.y;
    // With ij_off (100, 100), the view offset (-20, -4), S = 64 and no other offsets, square (100,
    // 100) at height 0 has a = 20, b = 4 and lands at (512, 384), the middle of a 1024 x 768
    // screen.
    const sint32 x = x_off + ((off.x * S) >> 6) + (a - b) * (S / 2);
    const sint32 y = (a + b + ((cached_disp_width / S) & 1)) * (S / 4) +
                     (((off.y - pos.z * env_t::pak_tile_height_step) * S) >> 6) + y_off;
    return scr_coord((scr_coord_val)x, (scr_coord_val)y);
}

scr_coord viewport_t::scale_offset(koord value) const {
    const scr_coord_val v = (scr_coord_val)((value.x * cached_img_size) >> 6);
    return scr_coord(v, v);
}

sint32 viewport_t::height_in_lines(sint16 h) const {
    // Adding a quarter tile away from zero makes the truncating division round to nearest: at S =
    // 64, 40 gives 56 / 32 = 1 and -48 gives -64 / 32 = -2.
    const sint32 S = cached_img_size;
    return h <= 0 ? (h - S / 4) / (S / 2) : (h + S / 4) / (S / 2);
}

koord viewport_t::get_map2d_coord(koord3d pos) const {
    const sint16 h = (sint16)((pos.z * env_t::pak_tile_height_step * cached_img_size) >> 6);
    const sint32 lines = height_in_lines(h);
    return koord((sint16)(pos.x - lines), (sint16)(pos.y - lines));
}

void viewport_t::change_world_position(koord new_ij, sint16 new_xoff, sint16 new_yoff) {
    const sint32 S = cached_img_size;
    // Moving the square by (-1, +1) shifts the picture right by S, so whole tile widths leave the
    // offset.
    const sint32 k = new_xoff / S;
    new_ij = koord((sint16)(new_ij.x - k), (sint16)(new_ij.y + k));
    new_xoff = (sint16)(new_xoff % S);
    new_ij = world->get_closest_coordinate(new_ij);
    // Moving it by (-1, -1) shifts the picture down by S/2; at S = 64 an offset of 40 becomes one
    // such step and 8 pixels.
    const sint32 lines = height_in_lines(new_yoff);
    new_ij = koord((sint16)(new_ij.x - lines), (sint16)(new_ij.y - lines));
    new_yoff = (sint16)(new_yoff - lines * (S / 2));
    if (new_ij != ij_off || new_xoff != x_off || new_yoff != y_off) {
        ij_off = new_ij;
        x_off = new_xoff;
        y_off = new_yoff;
        world->set_dirty();
        update_cached_values();
    }
}

void viewport_t::change_world_position(koord3d pos) {
    follow_convoi = convoihandle_t();
    const koord k = get_map2d_coord(pos);
    change_world_position(k, 0, 0);
}

void viewport_t::change_world_position(koord3d pos, koord off, scr_coord sp) {
    const sint32 S = cached_img_size;
    const sint32 a = pos.x - view_ij_off.x;
    const sint32 b = pos.y - view_ij_off.y;
    // Where pos would be drawn with ij_off and both pixel offsets at 0.
    const sint32 px = (a - b) * (S / 2) + ((off.x * S) >> 6);
    const sint32 py = (((off.y - pos.z * env_t::pak_tile_height_step) * S) >> 6) + (a + b) * (S / 4) +
                      ((cached_disp_width / S) & 1) * (S / 4);
    const sint32 t = ((py - sp.y) * (S / 2)) / (S / 4);
    const sint32 d = sp.x - px;
    // Solves both axes for the square. Position (100, 100, 0) at the point (512, 384) with the
    // view offset (-20, -4) and S = 64 has py = 3584, t = 6400 and d = 0, so i = j = 100; what the
    // divisions cut off stays in the pixel offsets.
    const sint32 i = (t - d) / (2 * (S / 2));
    const sint32 j = (t + d) / (2 * (S / 2));
    const sint32 new_xoff = d - (S / 2) * (j - i);
    const sint32 new_yoff = (sp.y - py) + (S / 4) * (i + j);
    change_world_position(koord((sint16)i, (sint16)j), (sint16)new_xoff, (sint16)new_yoff);
}

bool viewport_t::is_pickable(const grund_t* gr) {
    if (!is_visible(gr)) return false;
    if (gr->ist_tunnel() || gr->get_typ() == grund_t::monorailboden) {
        return (gr->get_flag(grund_t::has_way1) && gr->obj_bei(0)) || gr->get_leitung() ||
               gr->obj_count() == 0;
    }
    return true;
}

grund_t* viewport_t::get_ground_on_screen_coordinate(scr_coord sp, sint32& found_i, sint32& found_j,
                                                     bool intersect_grid) const {
    const sint32 S = cached_img_size;
    const sint32 q = S / 4;
    const sint32 i_off = -cached_aggregated_off.x;
    const sint32 j_off = -cached_aggregated_off.y;
    const sint32 by = sp.y - S / 2 - y_off - ((cached_disp_width / S) & 1) * q;
    const sint32 bx = (sp.x - x_off - S / 2) / 2;
    const sint32 level = grund_t::underground_level;
    sint32 top, bottom;
    if (grund_t::underground_mode == grund_t::ugm_all) {
        top = world->get_world_maximum_height();
        bottom = world->get_world_minimum_height();
    } else {
        const sint32 gw4 = world->get_groundwater() - 4;
        top = world->get_world_maximum_height() < level ? world->get_world_maximum_height() : level;
        bottom = level < gw4 ? level : gw4;
    }
    const koord size = world->get_size();
    grund_t* fallback = nullptr;
    // High to low, so that the higher ground wins where several share the point.
    for (sint32 h = top; h >= bottom; h--) {
        const sint32 z = (env_t::pak_tile_height_step * h * S) >> 6;
        // With i_off 80, j_off 96, S = 64, no pixel offsets and h = 0, the point (544, 432) gives
        // bx = 256, by = 400 and so (328 + 1280) / 16 = 100 and (72 + 1536) / 16 = 100.
        found_i = ((bx + by + z) / 2 + i_off * q) / q;
        found_j = ((z + by - bx) / 2 + j_off * q) / q;
        const koord k((sint16)found_i, (sint16)found_j);
        const bool inside = world->is_within_limits(k);
        if (inside) {
            if (grund_t* gr = world->lookup(koord3d(k, (sint8)h))) {
                if (is_pickable(gr)) return gr;
                if (!fallback && gr->ist_karten_boden()) fallback = gr;
            }
        }
        // At the cut level the map surface of the square becomes the fallback, whatever its
        // height.
        if (grund_t::underground_mode == grund_t::ugm_level && h == top) {
            fallback = world->lookup_kartenboden(k);
        } else if (intersect_grid) {
            const koord g((sint16)(found_i == size.x ? found_i - 1 : found_i),
                          (sint16)(found_j == size.y ? found_j - 1 : found_j));
            // A grid hit returns without the is_pickable test, so it can be hidden ground.
            if (grund_t* gr = world->lookup(koord3d(g, (sint8)h))) return gr;
        }
        if (found_i != size.x - 1 && found_j != size.y - 1 && inside) {
            if (grund_t* gr = world->lookup(koord3d(k, (sint8)(h + 1)))) {
                if (is_pickable(gr)) return gr;
                if (!fallback && gr->ist_karten_boden()) fallback = gr;
            }
        }
    }
    if (fallback) {
        // The loop has moved both values on to its lowest height; with a null result they stay
        // there.
        found_i = fallback->get_pos().x;
        found_j = fallback->get_pos().y;
    }
    return fallback;
}

koord3d viewport_t::get_new_cursor_position(scr_coord sp, bool grid_coordinates) {
    const zeiger_t* zeiger = world->get_zeiger();
    if (!zeiger || zeiger->get_yoff() != zeiger_t::TILE_MODE_YOFF)
        sp.y = (scr_coord_val)(sp.y + cached_img_size / 4);
    sint32 gx = 0, gy = 0;
    const grund_t* gr = get_ground_on_screen_coordinate(sp, gx, gy, grid_coordinates);
    if (!gr) return koord3d::invalid;
    sint32 z = gr->get_hoehe();
    const sint8 level = grund_t::underground_level;
    const uint8 mode = grund_t::underground_mode;
    // Repeats the cases of is_visible, because a grid hit or fallback can be hidden ground, which
    // gets no corner height; change both together.
    bool use_corner = false;
    if (grid_coordinates) {
        if (gr->ist_tunnel()) {
            use_corner = mode == grund_t::ugm_all || (mode == grund_t::ugm_none && gr->ist_karten_boden()) ||
                         (mode == grund_t::ugm_level &&
                          (gr->get_hoehe() == level ||
                           gr->get_hoehe() + slope_t::max_diff(gr->get_grund_hang()) == level ||
                           (gr->ist_karten_boden() && gr->get_hoehe() <= level)));
        } else {
            use_corner =
                mode == grund_t::ugm_none || (mode == grund_t::ugm_level && gr->get_hoehe() <= level);
        }
    }
    const sint32 corner = use_corner ? corner_height(gr->get_grund_hang(), gx, gy, world) : 0;
    if (mode == grund_t::ugm_level && z > level) z = level;
    return koord3d((sint16)gx, (sint16)gy, (sint8)(z + corner));
}

void viewport_t::rotate90(sint16 y_size) {
    // With y_size 255, (10, 20) becomes (235, 10).
    if (!(ij_off.x < 0 && ij_off.y < 0)) ij_off = koord((sint16)(y_size - ij_off.y), ij_off.x);
    update_cached_values();
}
