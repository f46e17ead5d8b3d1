// Procedural drawing for generated pak images: isometric diamonds and sloped tiles with
// light shading, filled shapes, lines and dark outlines. All clip at the raster's edges.
#pragma once

#include "pakwriter/pak_raster.h"

class pak_draw_t {
public:
    // Colour c with each channel scaled by percent / 100 (clamped).
    static PIXVAL shade(PIXVAL c, int percent);
    // Mixes a into b, weight 0 (all a) .. 256 (all b).
    static PIXVAL mix(PIXVAL a, PIXVAL b, int weight);

    static void fill_rect(pak_raster_t& r, int x, int y, int w, int h, PIXVAL c);
    static void line(pak_raster_t& r, int x0, int y0, int x1, int y1, PIXVAL c);
    static void fill_circle(pak_raster_t& r, int cx, int cy, int radius, PIXVAL c);
    static void fill_triangle(pak_raster_t& r, int x0, int y0, int x1, int y1, int x2, int y2, PIXVAL c);
    // Fills the quadrilateral of four points given in order around its edge.
    static void fill_quad(pak_raster_t& r, const int xs[4], const int ys[4], PIXVAL c);

    // The flat diamond of a tile of width w at the bottom of r: corners at (w/2, top),
    // (w-1, top + w/4), (w/2, top + w/2), (0, top + w/4) with top = r height - w/2.
    static void flat_diamond(pak_raster_t& r, int w, PIXVAL c);
    // A tile of width w for slope s (corner heights as base-3 digits: sw, se, ne, nw),
    // each corner raised by height_px pixels per level; the two triangles are shaded by
    // their facing so that slopes read as lit from the north-west.
    static void sloped_tile(pak_raster_t& r, int w, int slope, int height_px, PIXVAL c);
    // Draws a one-pixel outline of colour c on every transparent pixel next to an opaque one.
    static void outline(pak_raster_t& r, PIXVAL c);
};
