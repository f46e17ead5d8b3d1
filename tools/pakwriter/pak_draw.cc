/*
 * Draws shapes by visiting pixels one at a time and writing them with the raster's set(), which
 * ignores positions outside it, so the loops need no clipping. Colour helpers split a value into
 * three 5-bit channels and join them again through pack(). A sloped tile takes its corners from
 * tile_corners() and becomes two triangles, while face_light() gives the percentage a caller can
 * pass to shade() for each of them.
 */
#include "pakwriter/pak_draw.h"

#include <algorithm>
#include <cstdlib>

namespace {

int clamp5(int v) {
    return std::clamp(v, 0, 31);
}

// Clamping before the shifts keeps an oversized channel from spilling into its neighbour. Bit 15
// stays clear, so the result is never TRANSPARENT or a player colour.
PIXVAL pack(int r, int g, int b) {
    return PIXVAL((clamp5(r) << 10) | (clamp5(g) << 5) | clamp5(b));
}

// Twice the signed area of the triangle (a, b, p): which side of a-b the point p lies on.
long edge(int ax, int ay, int bx, int by, int px, int py) {
    return long(bx - ax) * (py - ay) - long(by - ay) * (px - ax);
}

} // namespace

// A channel of 20 at 150 percent gives 30; at 200 percent it gives 40, which pack() cuts to 31.
// Bit 15 of c is ignored.
PIXVAL pak_draw_t::shade(PIXVAL c, int percent) {
    const int r = (c >> 10) & 31, g = (c >> 5) & 31, b = c & 31;
    return pack(r * percent / 100, g * percent / 100, b * percent / 100);
}

PIXVAL pak_draw_t::mix(PIXVAL a, PIXVAL b, int weight) {
    auto ch = [&](int shift) {
        const int x = (a >> shift) & 31, y = (b >> shift) & 31;
        // The division truncates towards x: from 10 to 21 at weight 128 gives 15, from 21 to 10
        // gives 16.
        return x + (y - x) * weight / 256;
    };
    return pack(ch(10), ch(5), ch(0));
}

PIXVAL pak_draw_t::grey5(int v) {
    return pack(v, v, v);
}

void pak_draw_t::fill_rect(pak_raster_t& r, int x, int y, int w, int h, PIXVAL c) {
    for (int j = y; j < y + h; j++) {
        for (int i = x; i < x + w; i++) r.set(i, j, c);
    }
}

void pak_draw_t::line(pak_raster_t& r, int x0, int y0, int x1, int y1, PIXVAL c) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    // Bresenham's error term, with dy held negative so one loop serves all directions. From (0,0)
    // to (3,1) it sets (0,0), (1,0), (2,1) and (3,1).
    int err = dx + dy;
    while (true) {
        r.set(x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        // Both tests use this one value, so a single pass can step in x and y together for a
        // diagonal move.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void pak_draw_t::fill_circle(pak_raster_t& r, int cx, int cy, int radius, PIXVAL c) {
    for (int y = -radius; y <= radius; y++) {
        for (int x = -radius; x <= radius; x++) {
            // The extra radius approximates a circle of radius + 0.5 and rounds the shape: for
            // radius 2 the limit is 6, so (1,2) is in and (2,2) is out.
            if (x * x + y * y <= radius * radius + radius) r.set(cx + x, cy + y, c);
        }
    }
}

void pak_draw_t::fill_triangle(pak_raster_t& r, int x0, int y0, int x1, int y1, int x2, int y2, PIXVAL c) {
    const int minx = std::min({x0, x1, x2}), maxx = std::max({x0, x1, x2});
    const int miny = std::min({y0, y1, y2}), maxy = std::max({y0, y1, y2});
    const long area = edge(x0, y0, x1, y1, x2, y2);
    // With the corners on one line the edge test would hit only pixels exactly on it and leave
    // gaps. The two lines together cover the third side as well.
    if (area == 0) {
        line(r, x0, y0, x1, y1, c);
        line(r, x1, y1, x2, y2, c);
        return;
    }
    for (int y = miny; y <= maxy; y++) {
        for (int x = minx; x <= maxx; x++) {
            long a = edge(x1, y1, x2, y2, x, y), b = edge(x2, y2, x0, y0, x, y),
                 d = edge(x0, y0, x1, y1, x, y);
            // Flipping the signs makes the test below independent of whether the corners run
            // clockwise or anticlockwise.
            if (area < 0) {
                a = -a;
                b = -b;
                d = -d;
            }
            if (a >= 0 && b >= 0 && d >= 0) r.set(x, y, c);
        }
    }
}

void pak_draw_t::tile_corners(int w, int slope, int height_px, int xs[4], int ys[4]) {
    // Slope 5 is 2 + 1 * 3, so sw is 2 and se is 1; with w 64 and 8 pixels per level the left
    // corner rises from y 48 to 32, the bottom one from 63 to 55. The last digit has no modulo, so
    // slope must be within 0..80.
    const int sw = slope % 3, se = (slope / 3) % 3, ne = (slope / 9) % 3, nw = slope / 27;
    xs[0] = 0;
    ys[0] = 3 * w / 4 - sw * height_px;
    xs[1] = w / 2;
    ys[1] = w - 1 - se * height_px;
    xs[2] = w - 1;
    ys[2] = 3 * w / 4 - ne * height_px;
    xs[3] = w / 2;
    ys[3] = w / 2 - nw * height_px;
}

int pak_draw_t::face_light(int slope, bool front) {
    const int sw = slope % 3, se = (slope / 3) % 3, ne = (slope / 9) % 3, nw = slope / 27;
    // Plane z = a*u + b*v with u from south-west to south-east, v from south-west to north-west;
    // the light comes from -u, +v (the north-west).
    const int a = front ? se - sw : ne - nw;
    const int b = front ? ne - se : nw - sw;
    // Level ground gives 100. Slope 36 (both northern corners up one level) has a = 0 and b = 1 on
    // both triangles, hence 82. Extreme slopes would reach 28 or 172 without the clamp.
    return std::clamp(100 + 18 * (a - b), 40, 160);
}

void pak_draw_t::sloped_tile(pak_raster_t& r, int w, int slope, int height_px, PIXVAL front, PIXVAL back) {
    int xs[4], ys[4];
    tile_corners(w, slope, height_px, xs, ys);
    // Both triangles include their shared left-right edge, so the one drawn last, the front, owns
    // it.
    fill_triangle(r, xs[0], ys[0], xs[2], ys[2], xs[3], ys[3], back);
    fill_triangle(r, xs[0], ys[0], xs[1], ys[1], xs[2], ys[2], front);
}

void pak_draw_t::outline(pak_raster_t& r, PIXVAL c) {
    // Neighbours are tested on a copy; otherwise freshly drawn outline pixels would count as
    // opaque and the outline would spread.
    const pak_raster_t src = r;
    for (int y = 0; y < r.get_height(); y++) {
        for (int x = 0; x < r.get_width(); x++) {
            if (!src.is_transparent(x, y)) continue;
            if (!src.is_transparent(x - 1, y) || !src.is_transparent(x + 1, y) ||
                !src.is_transparent(x, y - 1) || !src.is_transparent(x, y + 1)) {
                r.set(x, y, c);
            }
        }
    }
}
