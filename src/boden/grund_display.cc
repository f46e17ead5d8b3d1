// Drawing of grund_t: the ground with walls, water, transitions, snow, grid and ways; the
// objects with the neighbours' moving objects under polygon clipping; markers and overlays.
#include <algorithm>
#include <cstdlib>

#include "boden/grund.h"
#include "boden/wasser.h"
#include "boden/wege/weg.h"
#include "dataobj/environment.h"
#include "descriptor/ground_desc.h"
#include "descriptor/ground_desc_world.h"
#include "display/blend.h"
#include "display/blit.h"
#include "display/colors.h"
#include "display/image_store.h"
#include "display/jorgraph.h"
#include "display/shapes.h"
#include "display/viewport.h"
#include "display/text.h"
#include "gui/gui_theme.h"
#include "jorhalt.h"
#include "jorplan.h"
#include "jorworld.h"
#include "player/jorplay.h"

namespace {

// Slopes are packed in base 3, one digit of 0 to 2 per corner, so dividing by the corner's weight
// and taking the remainder isolates its height. For s = 31 = 27 + 3 + 1 the digits for i = 0 to 3
// are 1, 1, 0, 1. The index must lie in 0 to 3, as it is not checked.
inline int corner_digit(slope_t::type s, int i) {
    static const int div[4] = {1, 3, 9, 27};
    return (s / div[i]) % 3;
}

// Pixels of dz height levels at tile width w; the product is formed before the shift.
inline int height_px(int dz, int w) {
    // With a step of 8 and w = 100, three levels give 2400 >> 6 = 37, whereas three separately
    // rounded levels give 36. A negative dz gives a negative offset, which callers use for ground
    // below the tile.
    return (dz * env_t::pak_tile_height_step * w) >> 6;
}

// Turns a missing descriptor or a negative list into IMG_EMPTY, so callers can pass a computed
// index and an unloaded descriptor without testing either first.
inline image_id desc_image(const ground_desc_t* desc, int list, int image = 0) {
    return desc && list >= 0 ? desc->get_image((uint16)list, (uint16)image) : IMG_EMPTY;
}

// The height at which a way leaves the ground in direction dir.
int vmove(const grund_t* gr, ribi_t::ribi dir) {
    // Expects a single direction: north and east read the north-east corner of the way slope,
    // south and west the south-west one. On a straight ramp both ends of the chosen edge are
    // equally high, so one corner is enough.
    int h = gr->get_hoehe();
    const slope_t::type s = gr->get_weg_hang();
    if (s != slope_t::flat)
        h += (dir & (ribi_t::north | ribi_t::east)) ? slope_t::corner_ne(s) : slope_t::corner_sw(s);
    const slope_t::type g = gr->get_grund_hang();
    // A bridge whose way slope differs from its sloped ground carries the way above that ground.
    // Slope 4 (1 + 3, two corners up by one) adds one level; slope 8 (two corners up by two) is
    // divisible by 8 and adds two.
    if (gr->ist_bruecke() && s != g && g != slope_t::flat) {
        h++;
        if (g % 8 == 0) h++;
    }
    return h;
}

} // namespace

// Without a world descriptor the limit is the largest sint16, so the distance to the snow line
// computed in display_transitions stays large and neither snow blending nor the snow shore is
// chosen.
sint16 grund_t::get_snowline() {
    return ground_desc_t::world ? ground_desc_t::world->get_snowline() : (sint16)32767;
}

// Finds the ground in the adjacent square whose way meets this one at the shared edge. The result
// is null off the map, on a square without ground, or where the heights do not match, so callers
// must test it.
grund_t* grund_t::get_draw_neighbour(ribi_t::ribi dir) const {
    if (!welt) return nullptr;
    const planquadrat_t* pl = welt->access(pos.get_2d() + koord(dir));
    if (!pl || pl->get_boden_count() == 0) return nullptr;
    // Shortcut for two flat tiles at the same height. If the neighbour is missing at that height
    // or is sloped, control falls through to the full search below.
    if (get_grund_hang() == slope_t::flat && get_weg_hang() == slope_t::flat) {
        grund_t* gr = pl->get_boden_in_hoehe(pos.z);
        if (gr && gr->get_grund_hang() == slope_t::flat && gr->get_weg_hang() == slope_t::flat) return gr;
    }
    const int h = vmove(this, dir);
    const ribi_t::ribi back = ribi_t::reverse_single(dir);
    for (uint8 i = 0; i < pl->get_boden_count(); i++) {
        grund_t* gr = pl->get_boden_bei(i);
        // Both sides are measured at the common edge, hence the reversed direction. A flat tile at
        // height 2 matches a western neighbour at height 1 whose north-east corner is raised by
        // one, since 1 + 1 = 2. The first match in the square wins.
        if (vmove(gr, back) == h) return gr;
    }
    return nullptr;
}

// Slopes outside the table give 255 instead of reading past its end. The callers mask the value
// down to three bits, so 255 ends up as list 7 in both the border and the marker formula.
uint8 grund_t::light_map_index(slope_t::type s) {
    return s >= 0 && s < (slope_t::type)sizeof(ground_desc_t::slopetable) ? ground_desc_t::slopetable[s]
                                                                          : 255;
}

image_id grund_t::get_border_image(slope_t::type s) {
    int list;
    if (!ground_desc_t::double_grounds) {
        const int m = light_map_index(s);
        // Packs bits 0, 2 and 3 of the table value into a list from 0 to 7 and drops bit 1. For m
        // = 13 (binary 1101) this is 1 + (6 & 6) = 7.
        list = (m & 1) + ((m >> 1) & 6);
    } else {
        // The south-east corner does not enter the sum, so slopes that differ just there share a
        // border image. With digits up to 2 the list runs from 0 to 26.
        list = slope_t::corner_sw(s) + 3 * slope_t::corner_ne(s) + 9 * slope_t::corner_nw(s);
    }
    return desc_image(ground_desc_t::borders, list);
}

// A marker comes in two halves so that objects can stand between them: the background half is
// drawn before the objects and the other half after them.
image_id grund_t::get_marker_image(slope_t::type s, bool background) {
    int list;
    if (!ground_desc_t::double_grounds) {
        const int m = light_map_index(s);
        list = background ? 8 + (m & 1) + ((m >> 1) & 6) : (m & 7);
    } else {
        // Background lists start at 27 and follow the border formula; the foreground drops the
        // north-west digit, which has weight 27. Slope 31 gives 27 + 1 + 0 + 9 = 37 for the
        // background and 31 % 27 = 4 for the foreground.
        list = background ? 27 + slope_t::corner_sw(s) + 3 * slope_t::corner_ne(s) + 9 * slope_t::corner_nw(s)
                          : s % 27;
    }
    return desc_image(ground_desc_t::marker, list);
}

// ---------------------------------------------------------------- the ground

void grund_t::mark_image_dirty() const {
    // Without an image there is nothing to mark, and without a world or viewport no screen
    // position can be computed.
    if (imageid == IMG_EMPTY || !welt || !welt->get_viewport()) return;
    const scr_coord p = welt->get_viewport()->get_screen_coord(koord3d(pos.get_2d(), get_disp_height()));
    display_mark_img_dirty(imageid, p.x, p.y);
}

void grund_t::display_if_visible(sint16 xpos, sint16 ypos, sint16 w, sint8 clip_num, bool force_show_grid) {
    if (!is_karten_boden_visible()) {
        // Hidden ground draws nothing here but still has the lower half of its tile square
        // refreshed.
        mark_rect_dirty_clip(xpos, (scr_coord_val)(ypos + w / 2), (scr_coord_val)(xpos + w - 1),
                             (scr_coord_val)(ypos + w - 1), clip_num);
        return;
    }
    // The outer faces exist along the last column and the last row. They are drawn before the
    // surface, and also for a tile flagged draw_as_obj, whose surface is skipped here.
    if (env_t::draw_earth_border && welt &&
        (pos.x == welt->get_size().x - 1 || pos.y == welt->get_size().y - 1)) {
        display_border(xpos, ypos, w, clip_num);
    }
    if (!get_flag(draw_as_obj)) display_boden(xpos, ypos, w, clip_num, force_show_grid);
}

void grund_t::display_border(sint16 xpos, sint16 ypos, sint16 w, sint8 clip_num) const {
    // Ground below the groundwater level has no face; from here on zz is zero or more.
    if (!welt || pos.z < welt->get_groundwater()) return;
    // Indexed by the difference of the two edge corners plus 2. Differences of -2 to 2 select the
    // pieces 6, 3, 0, 1 and 2, so a level edge takes piece 0.
    static const int lookup_hgt[5] = {6, 3, 0, 1, 2};
    const int hgt_step = (env_t::pak_tile_height_step * w) >> 6;
    const int zz = pos.z - welt->get_groundwater();
    const slope_t::type s = get_grund_hang();
    const ground_desc_t* walls = ground_desc_t::slopes;
    // One face: pieces stacked from the bottom, then the top piece shaped by the two corners.
    auto face = [&](int x, int c1, int c2, int top_list, int one_list, int two_list) {
        // The start lies zz rounded steps below the surface, and each piece moves up by the same
        // rounded step, so the stack ends exactly at the edge whatever the zoom rounds away.
        int y = ypos + w / 4 + zz * hgt_step;
        const int hmin = std::min(c1, c2);
        int z = -hmin;
        if (z < zz) {
            // The stack must cover zz + hmin levels. An odd count is evened out with one
            // single-level piece, after which double pieces fit exactly. For zz = 3 and hmin = 0,
            // one single piece sets z to 1 and one double piece brings it to 3.
            if ((zz + hmin) & 1) {
                display_normal(desc_image(walls, one_list), (scr_coord_val)x, (scr_coord_val)y, 0, true,
                               false, clip_num);
                y -= hgt_step;
                z = 1 - hmin;
            }
            for (; z < zz; z += 2) {
                display_normal(desc_image(walls, two_list), (scr_coord_val)x, (scr_coord_val)y, 0, true,
                               false, clip_num);
                y -= 2 * hgt_step;
            }
        }
        // Drawn even when no plain piece was needed, for instance on flat ground right at the
        // groundwater level.
        display_normal(desc_image(walls, top_list), (scr_coord_val)x, (scr_coord_val)y, 0, true, false,
                       clip_num);
    };
    if (pos.y == welt->get_size().y - 1) {
        // The lists of the south face lie 11 above those of the east face: 15 and 19 here against
        // 4 and 8 there, with the same offset on the shaped top piece.
        face(xpos - w / 2, slope_t::corner_sw(s), slope_t::corner_se(s),
             lookup_hgt[slope_t::corner_sw(s) - slope_t::corner_se(s) + 2] + 11, 15, 19);
    }
    if (pos.x == welt->get_size().x - 1) {
        face(xpos + w / 2, slope_t::corner_se(s), slope_t::corner_ne(s),
             lookup_hgt[slope_t::corner_se(s) - slope_t::corner_ne(s) + 2], 4, 8);
    }
}

// Draws from back to front: back walls or fence, ground image, transitions, grid, then the ways.
// Hidden map ground still gets its back walls but leaves before the ways are reached.
void grund_t::display_boden(sint16 xpos, sint16 ypos, sint16 w, sint8 clip_num, bool force_show_grid) const {
    const bool d = get_flag(dirty);
    const bool visible = !ist_karten_boden() || is_karten_boden_visible();
    const slope_t::type s = get_grund_hang();

    if (back_imageid != 0) {
        // The magnitude of back_imageid tells fences from walls, and the sign picks between two
        // image sets: three lists further on for fences, fundament instead of slopes for walls.
        const int id = std::abs((int)back_imageid);
        if (id > BIID_ENCODE_FENCE_OFFSET) {
            const int list = id - 122 + (back_imageid < 0 ? 3 : 0);
            display_normal(desc_image(ground_desc_t::fences, list), xpos,
                           (scr_coord_val)(ypos - height_px(slope_t::corner_nw(s), w)), 0, true, d, clip_num);
        } else {
            static const int wall_image_offset[2] = {0, 11};
            const ground_desc_t* walls = back_imageid > 0 ? ground_desc_t::slopes : ground_desc_t::fundament;
            const slope_t::type ds = get_disp_slope();
            const int dh = get_disp_height();
            // Both wall indices are packed into one number. An id of 1 + 2 * WALL_IMAGE_COUNT
            // means index 1 for the west edge (e = 0) and index 2 for the north edge (e = 1); an
            // index of 0 means no wall there.
            const int wall_index[2] = {id % WALL_IMAGE_COUNT, id / WALL_IMAGE_COUNT};
            for (int e = 0; e < BACK_WALL_COUNT; e++) {
                const int back_height = e == 0 ? std::min(slope_t::corner_nw(ds), slope_t::corner_sw(ds))
                                               : std::min(slope_t::corner_nw(ds), slope_t::corner_ne(ds));
                // Walls whose foot lies above the displayed underground level are left out.
                if (dh + back_height > underground_level || wall_index[e] == 0) continue;
                int yoff = (-env_t::pak_tile_height_step * back_height * w) >> 6;
                const grund_t* gr =
                    welt ? welt->lookup_kartenboden(pos.get_2d() + (e == 0 ? koord::nsew[3] : koord::nsew[0]))
                         : nullptr;
                if (gr) {
                    const slope_t::type gs = gr->get_disp_slope();
                    int ca = e == 0 ? slope_t::corner_se(gs) : slope_t::corner_sw(gs);
                    int cb = e == 0 ? slope_t::corner_ne(gs) : slope_t::corner_se(gs);
                    if (!visible && gr->is_visible()) {
                        // Where this tile is hidden but the neighbour is visible, the neighbour's
                        // edge counts as at least one level high, so the wall calculation includes
                        // that step.
                        ca = std::max(ca, 1);
                        cb = std::max(cb, 1);
                    }
                    // Height of the neighbour's lower edge corner above the lower edge corner of
                    // this tile, in levels. It is negative if the neighbour lies deeper, and then
                    // no plain pieces are stacked.
                    int hgt_diff = (gr->get_disp_height() - dh) + std::min(ca, cb) - back_height;
                    if (underground_mode == ugm_level && gr->get_hoehe() > underground_level) hgt_diff++;
                    // A wall taller than its picture stands on plain pieces.
                    while (hgt_diff > 2 || (hgt_diff > 0 && ca != cb)) {
                        const bool two = hgt_diff >= 2;
                        image_id piece = desc_image(walls, (two ? 23 : 22) + 2 * e);
                        // Image sets without the dedicated plain pieces in lists 22 to 25 fall
                        // back to the level wall pictures 4 and 8, or 15 and 19 for the north
                        // edge.
                        if (piece == IMG_EMPTY) piece = desc_image(walls, 11 * e + (two ? 8 : 4));
                        display_normal(piece, xpos, (scr_coord_val)(ypos + yoff), 0, true, d, clip_num);
                        yoff -= ((two ? 2 : 1) * env_t::pak_tile_height_step * w) >> 6;
                        // Taking off 2 is also right after a single piece: that case arises at a
                        // difference of 1, and the resulting -1 ends the loop.
                        hgt_diff -= 2;
                    }
                }
                display_normal(desc_image(walls, wall_index[e] + wall_image_offset[e]), xpos,
                               (scr_coord_val)(ypos + yoff), 0, true, d, clip_num);
            }
        }
    }

    if (imageid == IMG_EMPTY) {
        // With no image to draw, nothing else would refresh the area, so a dirty tile marks it by
        // hand. Visible ground then carries on, because its ways must still be drawn.
        if (d) {
            mark_rect_dirty_clip(xpos, (scr_coord_val)(ypos + w / 2), (scr_coord_val)(xpos + w - 1),
                                 (scr_coord_val)(ypos + w - 1), clip_num);
        }
        if (!visible) return;
    } else if (get_typ() == wasser) {
        // For water, imageid is not an image number: its low 16 bits are the list in the sea
        // descriptor, and the animation stage picks the image within it. A stage change therefore
        // forces a refresh even if the tile itself is unchanged.
        const image_id water = desc_image(ground_desc_t::sea, (int)(imageid & 0xFFFF), wasser_t::stage);
        const bool wd = d || wasser_t::change_stage;
        if (underground_mode == ugm_all) {
            display_blend(water, xpos, ypos, 0, TRANSPARENT50, true, wd, clip_num);
        } else {
            display_normal(water, xpos, ypos, 0, true, wd, clip_num);
        }
        return;
    } else {
        if (!visible) return;
        display_normal(imageid, xpos, ypos, 0, true, d, clip_num);
        // Transitions go over the base image, and the grid follows them so that snow and climate
        // overlays do not cover it.
        display_transitions(xpos, ypos, clip_num);
        if (show_grid || force_show_grid)
            display_normal(get_border_image(s), xpos, ypos, 0, true, d, clip_num);
    }

    if (!visible || !get_flag(has_way1)) return;
    const bool clip = (get_flag(draw_as_obj) || !ist_karten_boden()) && !env_t::simple_drawing;
    const int hgt_step = (env_t::pak_tile_height_step * w) >> 6;
    // Relies on the entries before first_obj_index being ways, since they are cast to weg_t below.
    for (uint8 k = 0; k < first_obj_index(); k++) {
        const obj_t* way = objlist.bei(k);
        if (!way) break;
        if (clip) {
            const ribi_t::ribi r = static_cast<const weg_t*>(way)->get_ribi_unmasked();
            // Each way has its own directions, so the lines of the previous way must be removed
            // before new ones are added.
            clear_all_poly_clip(clip_num);
            const int non_convex = (r & ribi_t::north) && (r & ribi_t::west) ? 0 : 16;
            const int dh = hgt_step * slope_t::corner_nw(get_disp_way_slope());
            // The clip line runs along the tile's west edge, lifted by the height of the
            // north-west corner. At w = 64 on flat ground it goes from (xpos + 31, ypos + 32) to
            // (xpos - 1, ypos + 48).
            if (r & ribi_t::west) {
                add_poly_clip(xpos + w / 2 - 1, ypos + w / 2 - dh, xpos - 1, ypos + 3 * w / 4 - dh,
                              8 + non_convex, clip_num);
            }
            if (r & ribi_t::north) {
                add_poly_clip(xpos + w, ypos + 3 * w / 4 - dh, xpos + w / 2, ypos + w / 2 - dh,
                              1 + non_convex, clip_num);
            }
            // Masking with 9 keeps the north bit (1) and the west bit (8), the two directions for
            // which lines were added above.
            activate_ribi_clip((r & 9) + non_convex, clip_num);
        }
        way->display(xpos, ypos, clip_num);
    }
    // Clip lines persist in the display layer, so they must be gone before the next tile is drawn
    // with the same clip_num.
    if (clip) clear_all_poly_clip(clip_num);
}

// Blends neighbouring climates, water and snow over the ground image already on screen. A road
// with a sidewalk suppresses all three.
void grund_t::display_transitions(sint16 xpos, sint16 ypos, sint8 clip_num) const {
    const bool d = get_flag(dirty);
    const slope_t::type s = get_grund_hang();
    const planquadrat_t* pl = welt ? welt->access(pos.get_2d()) : nullptr;
    uint8 climate_corners = pl ? pl->get_climate_corners() : 0;
    const int snow_transition = get_snowline() - pos.z;
    const weg_t* road = get_weg(road_wt);
    const bool sidewalk = road && road->hat_gehweg();

    // A non-zero mask also proves that welt and pl are valid, because the mask is 0 when either is
    // missing. The block below dereferences both without a further test.
    if (climate_corners != 0 && !sidewalk) {
        // Corner heights (south-west, south-east, north-east, north-west) and climates of the
        // eight neighbours in koord::neighbours order.
        int heights[8][4];
        int climates[8];
        for (int n = 0; n < 8; n++) {
            const koord k = pos.get_2d() + koord::neighbours[n];
            const grund_t* gr = welt->lookup_kartenboden(k);
            for (int c = 0; c < 4; c++) {
                static const koord grid[4] = {koord(0, 1), koord(1, 1), koord(1, 0), koord(0, 0)};
                // Squares without ground, such as those beyond the map edge, take their corner
                // heights from the height grid, where each corner is a grid point offset from the
                // square.
                heights[n][c] = gr ? gr->get_hoehe() + corner_digit(gr->get_grund_hang(), c)
                                   : welt->lookup_hgt(k + grid[c]);
            }
            // The coordinate is moved to the closest one on the map, so squares beyond the edge
            // continue the climate of the border.
            const planquadrat_t* npl = welt->access(welt->get_closest_coordinate(k));
            climates[n] = npl ? npl->get_climate() : 0;
        }
        const int climate0 = pl->get_climate();
        int transition[4];
        uint8 water_corners = 0;
        for (int i = 0; i < 4; i++) {
            const int corner_height = pos.z + corner_digit(s, i);
            int tc = climate0, min_climate = 7;
            for (int j = 1; j <= 3; j++) {
                // Three neighbours touch each corner. For i = 0 (south-west) they are n = 1, 2, 3,
                // met at their corners 1, 2, 3; for i = 3 they are n = 7, 0, 1, met at corners 0,
                // 1, 2.
                const int n = (2 * i + j) % 8;
                // A neighbour whose corner lies at another height is separated by a step, so its
                // climate must not bleed over. If none of the three meets the corner, tc stays at
                // this tile's climate and min_climate at 7.
                if (heights[n][(i + j) % 4] != corner_height) continue;
                tc = std::max(tc, climates[n]);
                min_climate = std::min(min_climate, climates[n]);
            }
            transition[i] = tc;
            if (min_climate == water_climate) water_corners |= (uint8)(1 << i);
        }
        for (int i = 0; i < 4; i++) {
            // A climate is blended in just where its number is higher than this tile's own, so a
            // border between two climates is drawn from one side and not from both. At or above
            // the snow line no climate overlay is drawn.
            if (!(climate_corners & (1 << i)) || snow_transition <= 0 || transition[i] <= climate0) continue;
            uint8 overlay_corners = (uint8)(1 << i);
            // Corners with the same target climate are joined in one mask and drawn once. If
            // corners 0 and 2 both lead to climate 4, the mask is 1 | 4 = 5, and clearing bit 2
            // keeps the outer loop from drawing corner 2 again.
            for (int j = i + 1; j < 4; j++) {
                if ((climate_corners & (1 << j)) && transition[j] == transition[i]) {
                    overlay_corners |= (uint8)(1 << j);
                    climate_corners &= (uint8) ~(1 << j);
                }
            }
            display_alpha(ground_desc_t::get_climate_tile((uint8)transition[i], s),
                          ground_desc_t::get_alpha_tile(s, overlay_corners), ALPHA_USE_GREEN | ALPHA_USE_BLUE,
                          xpos, ypos, 0, 0, true, d, clip_num);
        }
        // Water uses the red part of its mask, while climates and snow use green and blue. It
        // follows the climate overlays, so the beach lies on top of them.
        if (water_corners) {
            const bool wd = d || wasser_t::change_stage;
            if (s != slope_t::flat) {
                display_alpha(ground_desc_t::get_water_tile(s, (uint8)wasser_t::stage),
                              ground_desc_t::get_beach_tile(s, water_corners), ALPHA_USE_RED, xpos, ypos, 0,
                              0, true, wd, clip_num);
                if (ground_desc_t::shore) {
                    image_id shore = desc_image(ground_desc_t::shore, s, snow_transition <= 0 ? 1 : 0);
                    // Image 1 of a shore list is the one for snow; image sets without it fall back
                    // to image 0.
                    if (shore == IMG_EMPTY && snow_transition <= 0)
                        shore = desc_image(ground_desc_t::shore, s, 0);
                    display_normal(shore, xpos, ypos, 0, true, d, clip_num);
                }
            } else {
                display_alpha(desc_image(ground_desc_t::sea, 0, wasser_t::stage),
                              ground_desc_t::get_beach_tile(slope_t::flat, water_corners), ALPHA_USE_RED,
                              xpos, ypos, 0, 0, true, wd, clip_num);
            }
        }
    }
    if (s != slope_t::flat && !sidewalk) {
        // With the snow line at 10, a slope based at height 9 has a distance of 1 and blends with
        // both mask channels. At height 8 the distance is 2, which just a double slope can bridge,
        // and it blends with blue alone.
        if (snow_transition == 1) {
            display_alpha(ground_desc_t::get_snow_tile(s), ground_desc_t::get_alpha_tile(s),
                          ALPHA_USE_GREEN | ALPHA_USE_BLUE, xpos, ypos, 0, 0, true, d, clip_num);
        } else if (snow_transition == 2 && (slope_t::flags[s] & slope_t::doubles)) {
            display_alpha(ground_desc_t::get_snow_tile(s), ground_desc_t::get_alpha_tile(s), ALPHA_USE_BLUE,
                          xpos, ypos, 0, 0, true, d, clip_num);
        }
    }
}

// ---------------------------------------------------------------- the objects

uint8 grund_t::display_obj_bg(sint16 xpos, sint16 ypos, bool is_global, bool draw_ways, bool visible,
                              sint8 clip_num) const {
    const bool d = get_flag(dirty);
    const bool marked_here = is_global && get_flag(marked);
    if (visible) {
        if (marked_here) {
            display_normal(get_marker_image(get_grund_hang(), true), xpos, ypos, 0, true, true, clip_num);
            const grund_t* kb =
                !ist_karten_boden() && welt ? welt->lookup_kartenboden(pos.get_2d()) : nullptr;
            if (kb) {
                sint8 hkb = kb->get_hoehe();
                if (underground_mode == ugm_level) hkb = std::min(hkb, underground_level);
                // A marked ground below the surface gets a column of back markers up to the map
                // ground, which shows where it lies. For pos.z = 1 and a surface at 4, flat
                // markers appear at 2 and 3 and the surface's own shape at 4.
                if (pos.z < hkb) {
                    const int w = current_tile_raster_width;
                    for (int z = pos.z + 1; z < hkb; z++) {
                        display_normal(get_marker_image(slope_t::flat, true), xpos,
                                       (scr_coord_val)(ypos - height_px(z - pos.z, w)), 0, true, true,
                                       clip_num);
                    }
                    display_normal(
                        get_marker_image((slope_t::type)(kb->get_grund_hang() | kb->get_weg_hang()), true),
                        xpos, (scr_coord_val)(ypos - height_px(kb->get_hoehe() - pos.z, w)), 0, true, true,
                        clip_num);
                }
            }
        }
        // Starting at first_obj_index leaves out the ways, for callers whose ways display_boden
        // draws.
        return objlist.display_obj_bg(xpos, ypos, draw_ways ? 0 : first_obj_index(), clip_num);
    }
    // Hidden ground shows its true slope when the whole map is viewed underground, and a flat
    // outline otherwise.
    const slope_t::type s = underground_mode == ugm_all ? get_grund_hang() : (slope_t::type)slope_t::flat;
    display_normal(get_border_image(s), xpos, ypos, 0, true, d, clip_num);
    if (marked_here) {
        display_img_aux(get_marker_image(s, true), xpos, ypos, 0, true, true, clip_num);
        display_img_aux(get_marker_image(s, false), xpos, ypos, 0, true, true, clip_num);
    }
    return 255;
}

void grund_t::display_obj_fg(sint16 xpos, sint16 ypos, bool is_global, uint8 start_offset,
                             sint8 clip_num) const {
    // Objects come first, so the front half of the marker lies over them.
    objlist.display_obj_fg(xpos, ypos, start_offset, clip_num);
    if (!is_global || !get_flag(marked)) return;
    display_normal(get_marker_image(get_grund_hang(), false), xpos, ypos, 0, true, true, clip_num);
    const grund_t* kb = !ist_karten_boden() && welt ? welt->lookup_kartenboden(pos.get_2d()) : nullptr;
    // The counterpart of the column in display_obj_bg, for ground above the surface: front markers
    // run down to the map ground. The level difference is negative here, so subtracting its pixels
    // moves the image down the screen.
    if (kb && pos.z > kb->get_hoehe()) {
        const int w = tile_raster_width;
        for (int z = pos.z - 1; z > kb->get_hoehe(); z--) {
            display_normal(get_marker_image(slope_t::flat, false), xpos,
                           (scr_coord_val)(ypos - height_px(z - pos.z, w)), 0, true, true, clip_num);
        }
        display_normal(get_marker_image(kb->get_grund_hang(), false), xpos,
                       (scr_coord_val)(ypos - height_px(kb->get_hoehe() - pos.z, w)), 0, true, true,
                       clip_num);
    }
}

// Reduced drawing for simple_drawing: no polygon clipping and no moving objects of neighbours. The
// marker halves still enclose the objects, and the columns to the map ground are drawn after them
// in both directions.
void grund_t::display_obj_all_quick_and_dirty(sint16 xpos, sint16 ypos, sint16 w, bool is_global,
                                              sint8 clip_num) const {
    const uint8 start = first_obj_index();
    const bool d = get_flag(dirty);
    const bool marked_here = is_global && get_flag(marked);
    const bool visible = !ist_karten_boden() || is_karten_boden_visible();
    if (!visible) {
        const slope_t::type s = underground_mode == ugm_all ? get_grund_hang() : (slope_t::type)slope_t::flat;
        display_img_aux(get_border_image(s), xpos, ypos, 0, true, d, clip_num);
        if (marked_here) {
            display_img_aux(get_marker_image(s, true), xpos, ypos, 0, true, true, clip_num);
            display_img_aux(get_marker_image(s, false), xpos, ypos, 0, true, true, clip_num);
        }
        return;
    }
    if (!marked_here) {
        objlist.display_obj_quick_and_dirty(xpos, ypos, start, clip_num);
        return;
    }
    display_img_aux(get_marker_image(get_grund_hang(), true), xpos, ypos, 0, true, true, clip_num);
    objlist.display_obj_quick_and_dirty(xpos, ypos, start, clip_num);
    display_img_aux(get_marker_image(get_grund_hang(), false), xpos, ypos, 0, true, true, clip_num);
    const grund_t* kb = !ist_karten_boden() && welt ? welt->lookup_kartenboden(pos.get_2d()) : nullptr;
    if (!kb) return;
    sint8 hkb = kb->get_hoehe();
    if (underground_mode == ugm_level) hkb = std::min(hkb, underground_level);
    if (pos.z > kb->get_hoehe()) {
        for (int z = pos.z - 1; z > kb->get_hoehe(); z--) {
            display_img_aux(get_marker_image(slope_t::flat, false), xpos,
                            (scr_coord_val)(ypos - height_px(z - pos.z, w)), 0, true, true, clip_num);
        }
        display_img_aux(get_marker_image(kb->get_grund_hang(), false), xpos,
                        (scr_coord_val)(ypos - height_px(kb->get_hoehe() - pos.z, w)), 0, true, true,
                        clip_num);
    } else if (pos.z < hkb) {
        for (int z = pos.z + 1; z < hkb; z++) {
            display_img_aux(get_border_image(slope_t::flat), xpos,
                            (scr_coord_val)(ypos - height_px(z - pos.z, w)), 0, true, true, clip_num);
        }
        display_img_aux(get_border_image((slope_t::type)(kb->get_grund_hang() | kb->get_weg_hang())), xpos,
                        (scr_coord_val)(ypos - height_px(kb->get_hoehe() - pos.z, w)), 0, true, true,
                        clip_num);
    }
}

// Objects that move between tiles overlap their neighbours, so this tile also draws the
// neighbours' moving objects, clipped to its own area. The order is back to front: own background,
// west, north and north-west, the backgrounds to the east and south, own moving objects, then the
// front neighbours and diagonals, and finally the own foreground.
void grund_t::display_obj_all(sint16 xpos, sint16 ypos, sint16 w, bool is_global, sint8 clip_num) const {
    if (env_t::simple_drawing) {
        display_obj_all_quick_and_dirty(xpos, ypos, w, is_global, clip_num);
        return;
    }
    clear_all_poly_clip(clip_num);
    const bool visible = !ist_karten_boden() || is_karten_boden_visible();

    // The directions whose neighbours' moving objects may reach over this tile.
    ribi_t::ribi r = ribi_t::none;
    // Ways occupy the first entries of the object list, and the flags tell how many there are. The
    // list size is checked as well before an entry is cast to weg_t.
    if (get_flag(has_way1) && objlist.get_top() > 0) {
        r = static_cast<const weg_t*>(objlist.bei(0))->get_ribi_unmasked();
        if (get_flag(has_way2) && objlist.get_top() > 1) {
            r |= static_cast<const weg_t*>(objlist.bei(1))->get_ribi_unmasked();
        }
    } else if (is_water()) {
        r = static_cast<const wasser_t*>(this)->get_display_ribi();
    }

    // Without connections nothing can reach over from a neighbour, so the tile draws its own three
    // layers unclipped, ways included.
    if (r == ribi_t::none) {
        uint8 offset = display_obj_bg(xpos, ypos, is_global, true, visible, clip_num);
        if (!visible) return;
        offset = objlist.display_obj_vh(xpos, ypos, offset, 0, true, clip_num);
        display_obj_fg(xpos, ypos, is_global, offset, clip_num);
        return;
    }

    const bool ontile_se = back_imageid != 0 && is_water();
    const slope_t::type s = get_disp_way_slope();
    const bool tunnel_portal = ist_tunnel() && ist_karten_boden();
    // A portal also counts the direction of its slope, so the neighbour on that side takes part in
    // the clipping and drawing below.
    if (tunnel_portal) r |= ribi_type(get_grund_hang());
    const int hgt_step = (env_t::pak_tile_height_step * w) >> 6;
    const int dh_nw = hgt_step * slope_t::corner_nw(s);
    const int dh_se = hgt_step * slope_t::corner_se(s);
    const int non_convex = (r & ribi_t::north) && (r & ribi_t::west) && back_imageid != 0 ? 0 : 16;
    if (r & ribi_t::west) {
        add_poly_clip(xpos + w / 2 - 1, ypos + w / 2 - dh_nw, xpos - 1, ypos + 3 * w / 4 - dh_nw,
                      8 + non_convex, clip_num);
    }
    if (r & ribi_t::north) {
        add_poly_clip(xpos + w, ypos + 3 * w / 4 - dh_nw, xpos + w / 2, ypos + w / 2 - dh_nw, 1 + non_convex,
                      clip_num);
    }
    // The back lines are lifted by the north-west corner and the front lines by the south-east
    // one, so on a slope each pair follows its own edge. The codes 18 and 20 are 16 plus the
    // direction bits 2 (east) and 4 (south).
    if (r & ribi_t::east) {
        add_poly_clip(xpos + w / 2, ypos + w - dh_se, xpos + w, ypos + 3 * w / 4 - dh_se, 18, clip_num);
    }
    if (r & ribi_t::south) {
        add_poly_clip(xpos - 1, ypos + 3 * w / 4 - dh_se, xpos + w / 2 - 1, ypos + w - dh_se, 20, clip_num);
    }
    activate_ribi_clip(tunnel_portal && s != slope_t::flat ? r + 16 : (r & 9) + 16, clip_num);

    const uint8 offset_vh = display_obj_bg(xpos, ypos, is_global, false, visible, clip_num);
    if (!visible) {
        // The lines added above would otherwise still clip whatever is drawn next.
        clear_all_poly_clip(clip_num);
        return;
    }

    // Neighbours may lie at another height. Screen y grows downwards, so the pixels of their
    // height difference are subtracted from the position.
    auto dz = [&](const grund_t* gr) { return height_px(gr->get_hoehe() - pos.z, w); };
    auto shown = [&](const grund_t* gr) { return !tunnel_portal || gr->is_visible(); };
    const grund_t* nw = nullptr;
    const grund_t* ne = nullptr;
    const grund_t* se = nullptr;
    const grund_t* sw = nullptr;
    const grund_t* gw = (r & ribi_t::west) ? get_draw_neighbour(ribi_t::west) : nullptr;
    const grund_t* gn = (r & ribi_t::north) ? get_draw_neighbour(ribi_t::north) : nullptr;
    const grund_t* ge = (r & ribi_t::east) ? get_draw_neighbour(ribi_t::east) : nullptr;
    const grund_t* gs = (r & ribi_t::south) ? get_draw_neighbour(ribi_t::south) : nullptr;
    if (gw) {
        if (shown(gw)) {
            gw->display_obj_vh((sint16)(xpos - w / 2), (sint16)(ypos - w / 4 - dz(gw)), 0, ribi_t::west,
                               false, clip_num);
        }
        // Diagonal tiles are found by going on from a connected neighbour, so they count just
        // where the ways really join. Each can be reached by two routes, and the tests such as !nw
        // keep the first one found.
        if (r & ribi_t::south) nw = gw->get_draw_neighbour(ribi_t::north);
        if (r & ribi_t::north) sw = gw->get_draw_neighbour(ribi_t::south);
    }
    if (gn) {
        if (shown(gn)) {
            gn->display_obj_vh((sint16)(xpos + w / 2), (sint16)(ypos - w / 4 - dz(gn)), 0, ribi_t::north,
                               false, clip_num);
        }
        if ((r & ribi_t::east) && !nw) nw = gn->get_draw_neighbour(ribi_t::west);
        if (r & ribi_t::west) ne = gn->get_draw_neighbour(ribi_t::east);
    }
    if ((r & (ribi_t::north | ribi_t::west)) && nw) {
        nw->display_obj_vh(xpos, (sint16)(ypos - w / 2 - dz(nw)), 0, ribi_t::north | ribi_t::west, false,
                           clip_num);
    }
    if (ge) {
        // The neighbour's ways are drawn again with its background when either tile is drawn as an
        // object or the neighbour is not map ground.
        const bool draw_other_ways =
            get_flag(draw_as_obj) || ge->get_flag(draw_as_obj) || !ge->ist_karten_boden();
        activate_ribi_clip(18, clip_num);
        // The background of the front neighbours must come before this tile's moving objects,
        // which would otherwise be covered where they reach over the edge.
        ge->display_obj_bg((sint16)(xpos + w / 2), (sint16)(ypos + w / 4 - dz(ge)), is_global,
                           draw_other_ways, true, clip_num);
    }
    if (gs) {
        const bool draw_other_ways =
            get_flag(draw_as_obj) || gs->get_flag(draw_as_obj) || !gs->ist_karten_boden();
        activate_ribi_clip(20, clip_num);
        gs->display_obj_bg((sint16)(xpos - w / 2), (sint16)(ypos + w / 4 - dz(gs)), is_global,
                           draw_other_ways, true, clip_num);
    }
    const uint8 offset_fg = objlist.display_obj_vh(xpos, ypos, offset_vh, r, true, clip_num);
    // Moving objects to the east and south stand in front of this tile's own, so they follow them.
    if (ge) {
        ge->display_obj_vh((sint16)(xpos + w / 2), (sint16)(ypos + w / 4 - dz(ge)), 0, ribi_t::east,
                           ontile_se, clip_num);
        if ((r & ribi_t::south) && !ne) ne = ge->get_draw_neighbour(ribi_t::north);
        if ((r & ribi_t::north) && !se) se = ge->get_draw_neighbour(ribi_t::south);
    }
    if (gs) {
        gs->display_obj_vh((sint16)(xpos - w / 2), (sint16)(ypos + w / 4 - dz(gs)), 0, ribi_t::south,
                           ontile_se, clip_num);
        if ((r & ribi_t::east) && !sw) sw = gs->get_draw_neighbour(ribi_t::west);
        if ((r & ribi_t::west) && !se) se = gs->get_draw_neighbour(ribi_t::east);
    }
    if ((r & (ribi_t::north | ribi_t::east)) && ne) {
        // Two half-tile moves add up: east (w / 2, w / 4) and north (w / 2, -w / 4) give (w, 0),
        // so this diagonal is on the same screen row, as is the south-west one at -w.
        ne->display_obj_vh((sint16)(xpos + w), (sint16)(ypos - dz(ne)), 0, ribi_t::north | ribi_t::east,
                           ontile_se, clip_num);
    }
    if ((r & (ribi_t::south | ribi_t::west)) && sw) {
        sw->display_obj_vh((sint16)(xpos - w), (sint16)(ypos - dz(sw)), 0, ribi_t::south | ribi_t::west,
                           ontile_se, clip_num);
    }
    if ((r & (ribi_t::south | ribi_t::east)) && se) {
        se->display_obj_vh(xpos, (sint16)(ypos + w / 2 - dz(se)), 0, ribi_t::south | ribi_t::east, ontile_se,
                           clip_num);
    }

    if (tunnel_portal && s != slope_t::flat) {
        // On a sloped portal the foreground is itself clipped, so the lines stay until it is
        // drawn. A south-east corner at 0 selects the north and west lines, a raised one the east
        // and south lines. Elsewhere the lines are removed first and the foreground is whole.
        activate_ribi_clip(((slope_t::corner_se(s) == 0 ? 9 : 6) & r) + 16, clip_num);
        display_obj_fg(xpos, ypos, is_global, offset_fg, clip_num);
        clear_all_poly_clip(clip_num);
    } else {
        clear_all_poly_clip(clip_num);
        display_obj_fg(xpos, ypos, is_global, offset_fg, clip_num);
    }
}

// ---------------------------------------------------------------- overlays

image_id grund_t::get_overlay_image() const {
    // Water must be handled first, because its imageid holds a list number and not an image that
    // could be returned.
    if (is_water()) return desc_image(ground_desc_t::outside, 0);
    if (imageid != IMG_EMPTY) return imageid;
    return ground_desc_t::get_ground_tile(pos, get_grund_hang());
}

// A label decides the colour before a stop does, and without either the first object on the tile
// does. A missing object or owner gives the highlight colour of the theme.
PIXVAL grund_t::text_farbe() const {
    auto colour_of = [](const player_t* p) {
        return p ? color_idx_to_rgb((PIXVAL)(p->get_player_color1() + 4))
                 : gui_theme_t::gui_color_text_highlight;
    };
    const obj_t* label = suche_obj(obj_t::label);
    const halthandle_t halt = get_halt();
    if (halt.is_bound() && !label) return colour_of(halt->get_owner());
    const obj_t* o = label ? label : objlist.bei(0);
    return colour_of(o ? o->get_owner() : nullptr);
}

// The bits of show_names are independent: 1 shows labels, 2 the status of stops, and the rest
// selects the label style. A value of 7 shows both, with style 7 >> 2 = 1.
void grund_t::display_overlay(sint16 xpos, sint16 ypos) {
    const bool d = get_flag(dirty);
    objlist.display_obj_overlay(xpos, ypos);
    if (get_flag(has_text) && env_t::show_names != 0) {
        if (env_t::show_names & 1) display_label(xpos, ypos, d);
        if (env_t::show_names & 2) {
            const halthandle_t halt = get_halt();
            // A stop can cover several tiles; testing for its base position shows the status once.
            if (halt.is_bound() && halt->get_basis_pos3d() == get_pos()) halt->display_status(xpos, ypos);
        }
    }
    // Must come last: the drawing methods above read this flag to decide what to refresh, and
    // clearing it earlier would lose the update.
    clear_flag(dirty);
}

// The caller has already checked has_text, so the text is used without a test.
void grund_t::display_label(sint16 xpos, sint16 ypos, bool d) const {
    const char* text = get_text();
    const int w = tile_raster_width;
    const int tw = display_calc_proportional_string_len_width(text, 0x7FFF);
    const PIXVAL pc = text_farbe();
    // Centres the text plus 7 pixels of padding on the tile. At w = 64 a text 57 wide starts at
    // xpos, and one 93 wide starts (93 - 64 + 7) / 2 = 18 pixels further left.
    const int new_x = xpos - (tw - w + 7) / 2;
    const int lfh = large_font_total_height;
    switch (env_t::show_names >> 2) {
    case 0:
        display_ddd_proportional_clip((scr_coord_val)new_x, ypos, (scr_coord_val)(tw + 7), 0, pc,
                                      color_idx_to_rgb(240), text, d, 0);
        break;
    case 1:
        display_outline_proportional_rgb((scr_coord_val)new_x, (scr_coord_val)(ypos - lfh / 2),
                                         (PIXVAL)(pc + 3), color_idx_to_rgb(240), text, d, -1);
        break;
    case 2:
        // The text moves right by the side of the square plus a gap, making room for the
        // owner-coloured box drawn next.
        display_outline_proportional_rgb((scr_coord_val)(new_x + lfh + gui_theme_t::gui_hspace),
                                         (scr_coord_val)(ypos - lfh / 2), color_idx_to_rgb(171),
                                         color_idx_to_rgb(240), text, d, -1);
        display_ddd_box_clip_rgb((scr_coord_val)new_x, (scr_coord_val)(ypos - lfh / 2), (scr_coord_val)lfh,
                                 (scr_coord_val)lfh, (PIXVAL)(pc - 2), (PIXVAL)(pc + 2));
        // The fill is inset by one pixel on each side, so the frame of the box stays visible.
        display_fillbox_wh_rgb((scr_coord_val)(new_x + 1), (scr_coord_val)(ypos - lfh / 2 + 1),
                               (scr_coord_val)(lfh - 2), (scr_coord_val)(lfh - 2), pc, d);
        break;
    default:
        break;
    }
}
