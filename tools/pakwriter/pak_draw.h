// Procedural drawing for generated pak images: isometric diamonds and sloped tiles with
// light shading, filled shapes, lines and dark outlines. All clip at the raster's edges.
#pragma once

#include "pakwriter/pak_raster.h"

class pak_draw_t {
public:
    // Colour c (15-bit) with each channel scaled by percent / 100 (clamped).
    static PIXVAL shade(PIXVAL c, int percent);
    // Mixes a into b, weight 0 (all a) .. 256 (all b).
    static PIXVAL mix(PIXVAL a, PIXVAL b, int weight);
    // The grey with every 5-bit channel v (0..31).
    static PIXVAL grey5(int v);

    static void fill_rect(pak_raster_t& r, int x, int y, int w, int h, PIXVAL c);
    static void line(pak_raster_t& r, int x0, int y0, int x1, int y1, PIXVAL c);
    static void fill_circle(pak_raster_t& r, int cx, int cy, int radius, PIXVAL c);
    static void fill_triangle(pak_raster_t& r, int x0, int y0, int x1, int y1, int x2, int y2, PIXVAL c);

    // Screen corners of a tile of width w for slope s (corner heights as base-3 digits:
    // south-west, south-east, north-east, north-west), height_px pixels per level, in the
    // order left (south-west), bottom (south-east), right (north-east), top (north-west).
    // A flat tile is the diamond (0, 3w/4), (w/2, w-1), (w-1, 3w/4), (w/2, w/2).
    static void tile_corners(int w, int slope, int height_px, int xs[4], int ys[4]);
    // Brightness in percent of the front (south-west, south-east, north-east) and back
    // (south-west, north-east, north-west) triangle of slope s, lit from the north-west.
    static int face_light(int slope, bool front);
    // Fills the tile of slope s: its front triangle in front, its back triangle in back.
    static void sloped_tile(pak_raster_t& r, int w, int slope, int height_px, PIXVAL front, PIXVAL back);
    // The flat diamond of a tile of width w.
    static void flat_diamond(pak_raster_t& r, int w, PIXVAL c) { sloped_tile(r, w, 0, 0, c, c); }
    // Draws a one-pixel outline of colour c on every transparent pixel next to an opaque one.
    static void outline(pak_raster_t& r, PIXVAL c);
};
