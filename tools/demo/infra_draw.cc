/*
 * Projects tile coordinates onto the isometric screen and paints flat-coloured shapes there. The
 * surface height interpolated from the slope's corners feeds at, through which strip, wire and
 * post place their points, so they follow sloped ground; band splits a direction mask into strips.
 * Callers paint into their own raster, later shapes covering earlier ones, and pass it to finish
 * last, since the outline has to go round the completed drawing. The cursor and icon helpers
 * combine the same primitives into a two-image list.
 */
#include "demo/infra_draw.h"

#include <cmath>

#include "demo/demo_pakset.h"
#include "pakwriter/image_writer.h"
#include "pakwriter/pak_draw.h"

namespace {
// Fixed in pixels, while grounds.cc scales its own step with the tile width; the two agree at a
// width of 64 and have to stay equal for ways to lie on the ground.
constexpr int LEVEL = 16;

// Height in pixels of the surface at (a, b): the corners interpolated.
double surface(int slope, double a, double b) {
    // The slope holds one base-3 digit per corner, each 0 to 2 levels. Slope 4 is sw = 1 and se =
    // 1, so the south edge lies 16 pixels up and the tile centre 8.
    const int sw = slope % 3, se = (slope / 3) % 3, ne = (slope / 9) % 3, nw = slope / 27;
    const double north = nw * (1 - a) + ne * a, south = sw * (1 - a) + se * a;
    return (north * (1 - b) + south * b) * LEVEL;
}

void fill_quad(pak_raster_t& r, const infra_draw_t::point_t p[4], PIXVAL c) {
    pak_draw_t::fill_triangle(r, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, c);
    pak_draw_t::fill_triangle(r, p[0].x, p[0].y, p[2].x, p[2].y, p[3].x, p[3].y, c);
}
} // namespace

// With w = 64 on flat ground the north corner (0, 0) lands on (32, 32) and the centre (0.5, 0.5)
// on (32, 48). Height is subtracted because y grows downwards.
infra_draw_t::point_t infra_draw_t::at(int w, int slope, double a, double b, int z) {
    const double x = w / 2.0 + (a - b) * (w / 2.0);
    const double y = w / 2.0 + (a + b) * (w / 4.0) - surface(slope, a, b) - z;
    return {int(std::lround(x)), int(std::lround(y))};
}

// Expects a single bit; a combined mask matches no case and yields (0, 0).
void infra_draw_t::direction(int d, double& da, double& db) {
    da = d == 2 ? 0.5 : (d == 8 ? -0.5 : 0);
    db = d == 4 ? 0.5 : (d == 1 ? -0.5 : 0);
}

void infra_draw_t::strip(pak_raster_t& r, int slope, double a0, double b0, double a1, double b1, double width,
                         int z, PIXVAL c) {
    const int w = r.get_width();
    const double da = a1 - a0, db = b1 - b0, len = std::sqrt(da * da + db * db);
    // A strip without length has no perpendicular, and the division below would be by zero.
    if (len == 0) return;
    // Perpendicular in tile units, half the width on either side.
    const double pa = -db / len * width / 2, pb = da / len * width / 2;
    // The corners run round the outline, as fill_quad needs: its two triangles share the diagonal
    // from corner 0 to corner 2.
    const point_t q[4] = {at(w, slope, a0 + pa, b0 + pb, z), at(w, slope, a1 + pa, b1 + pb, z),
                          at(w, slope, a1 - pa, b1 - pb, z), at(w, slope, a0 - pa, b0 - pb, z)};
    fill_quad(r, q, c);
}

void infra_draw_t::band(pak_raster_t& r, int slope, int ribi, double width, int z, PIXVAL c) {
    for (int d = 1; d <= 8; d <<= 1) {
        if (!(ribi & d)) continue;
        double da, db;
        direction(d, da, db);
        // Each arm starts half a band width behind the centre so that arms meeting at a right
        // angle leave no notch. With width 0.2 the east arm runs from a = 0.4 to a = 1.
        strip(r, slope, 0.5 - da * width, 0.5 - db * width, 0.5 + da, 0.5 + db, width, z, c);
    }
}

void infra_draw_t::wire(pak_raster_t& r, int slope, double a0, double b0, double a1, double b1, int z,
                        PIXVAL c) {
    const int w = r.get_width();
    const point_t p = at(w, slope, a0, b0, z), q = at(w, slope, a1, b1, z);
    pak_draw_t::line(r, p.x, p.y, q.x, q.y, c);
}

void infra_draw_t::post(pak_raster_t& r, int slope, double a, double b, int height, int thickness, PIXVAL c) {
    const point_t p = at(r.get_width(), slope, a, b, 0);
    pak_draw_t::fill_rect(r, p.x - thickness / 2, p.y - height, thickness, height, c);
    pak_draw_t::fill_rect(r, p.x - thickness / 2, p.y - height, 1, height, pak_draw_t::shade(c, 140));
}

// These slopes raise one whole edge by one or two levels: 4 and 8 south, 36 and 72 north (5 =
// north + south), 12 and 24 east, 28 and 56 west (10 = east + west). Flat ground also gives 0, so
// a caller has to tell it apart from slopes that fit no straight way.
int infra_draw_t::slope_ribi(int slope) {
    switch (slope) {
    case 4:
    case 8:
    case 36:
    case 72:
        return 5;
    case 12:
    case 24:
    case 28:
    case 56:
        return 10;
    default:
        return 0;
    }
}

pak_node_t infra_draw_t::finish(pak_raster_t r) {
    pak_draw_t::outline(r, OUTLINE);
    return image_writer_t::image(r);
}

pak_raster_t infra_draw_t::icon(PIXVAL c, PIXVAL accent) {
    pak_raster_t r(32, 32);
    pak_draw_t::fill_rect(r, 2, 2, 28, 28, pak_raster_t::rgb(200, 200, 190));
    pak_draw_t::fill_rect(r, 2, 2, 28, 1, pak_raster_t::rgb(240, 240, 235));
    const int xs[4] = {16, 28, 16, 4}, ys[4] = {6, 16, 26, 16};
    pak_draw_t::fill_triangle(r, xs[0], ys[0], xs[1], ys[1], xs[2], ys[2], c);
    pak_draw_t::fill_triangle(r, xs[0], ys[0], xs[2], ys[2], xs[3], ys[3], c);
    pak_draw_t::line(r, 10, 22, 22, 10, accent);
    pak_draw_t::outline(r, OUTLINE);
    return r;
}

pak_raster_t infra_draw_t::cursor_mark(const pak_raster_t& badge) {
    constexpr int W = demo_pakset_t::TILE_WIDTH;
    pak_raster_t r(W, W);
    const point_t m = at(W, 0, 0.5, 0.5);
    const PIXVAL light = pak_raster_t::rgb(250, 250, 250);
    for (int y = 0; y < badge.get_height(); y++) {
        for (int x = 0; x < badge.get_width(); x++) {
            // The badge is shifted right and down only, so clipping at the right and bottom edges
            // is enough.
            if (!badge.is_transparent(x, y) && m.x + 3 + x < W && m.y + 3 + y < W)
                r.set(m.x + 3 + x, m.y + 3 + y, badge.get(x, y));
        }
    }
    // A light cross with a dark rim, seen on grass, roads and water alike.
    pak_draw_t::fill_rect(r, m.x - 4, m.y - 1, 9, 3, OUTLINE);
    pak_draw_t::fill_rect(r, m.x - 1, m.y - 4, 3, 9, OUTLINE);
    // The light bars follow both dark ones; otherwise the second dark bar would cut through the
    // first light one. Being one pixel shorter at each end, they leave the rim visible.
    pak_draw_t::fill_rect(r, m.x - 3, m.y, 7, 1, light);
    pak_draw_t::fill_rect(r, m.x, m.y - 3, 1, 7, light);
    return r;
}

pak_node_t infra_draw_t::cursor_images(PIXVAL c, PIXVAL accent) {
    pak_raster_t badge(12, 12);
    pak_draw_t::fill_rect(badge, 1, 1, 6, 6, c);
    pak_draw_t::line(badge, 1, 1, 10, 10, accent);
    pak_draw_t::outline(badge, OUTLINE);
    std::vector<pak_node_t> images;
    images.push_back(image_writer_t::image(cursor_mark(badge)));
    images.push_back(image_writer_t::image(icon(c, accent), 0, 0, false));
    return image_writer_t::image_list(std::move(images));
}

PIXVAL infra_draw_t::snowy(PIXVAL c) {
    return pak_draw_t::mix(c, pak_raster_t::rgb(245, 248, 255), 170);
}
