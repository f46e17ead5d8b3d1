/*
 * Builds objects from flat-shaded polygons on an isometric tile whose diamond fills the bottom W /
 * 2 rows of the raster. tile_raster adds rows above it for tall objects, at measures from the
 * raster's bottom, and finish turns the extra rows into a negative offset, so the three depend on
 * the same layout. There is no depth test: whatever is drawn later covers what is there, so
 * callers have to draw from back to front and call finish last.
 */
#include "demo/obj_draw.h"

#include <cmath>

#include "demo/demo_pakset.h"
#include "pakwriter/image_writer.h"
#include "pakwriter/pak_draw.h"

namespace {

constexpr int W = demo_pakset_t::TILE_WIDTH;

void quad(pak_raster_t& r, const int xs[4], const int ys[4], PIXVAL c) {
    pak_draw_t::fill_triangle(r, xs[0], ys[0], xs[1], ys[1], xs[2], ys[2], c);
    pak_draw_t::fill_triangle(r, xs[0], ys[0], xs[2], ys[2], xs[3], ys[3], c);
}

} // namespace

pak_raster_t obj_draw_t::tile_raster(int height) {
    // The W / 2 rows above the diamond are already free, so only height beyond that adds rows.
    // With W = 64, height 20 keeps 64 rows and height 50 gives 82.
    const int extra = height > W / 2 ? height - W / 2 : 0;
    return pak_raster_t(W, W + extra);
}

void obj_draw_t::at(const pak_raster_t& r, double a, double b, int z, int& x, int& y) {
    // Row of the tile's north corner, 50 in a raster of 82 rows with W = 64.
    const int top = r.get_height() - W / 2;
    x = int(std::lround(W / 2.0 + (a - b) * (W / 2.0)));
    y = int(std::lround(top + (a + b) * (W / 4.0))) - z;
}

void obj_draw_t::box(pak_raster_t& r, double a0, double b0, double a1, double b1, int z0, int h, PIXVAL wall,
                     PIXVAL roof) {
    int xs[4], ys[4];
    // South wall (b = b1).
    at(r, a0, b1, z0, xs[0], ys[0]);
    at(r, a1, b1, z0, xs[1], ys[1]);
    at(r, a1, b1, z0 + h, xs[2], ys[2]);
    at(r, a0, b1, z0 + h, xs[3], ys[3]);
    quad(r, xs, ys, pak_draw_t::shade(wall, 80));
    // East wall (a = a1).
    at(r, a1, b0, z0, xs[0], ys[0]);
    at(r, a1, b1, z0, xs[1], ys[1]);
    at(r, a1, b1, z0 + h, xs[2], ys[2]);
    at(r, a1, b0, z0 + h, xs[3], ys[3]);
    quad(r, xs, ys, pak_draw_t::shade(wall, 60));
    // The top comes after the walls and uses its colour unshaded, which sets it off from the
    // darker south and east walls.
    at(r, a0, b0, z0 + h, xs[0], ys[0]);
    at(r, a1, b0, z0 + h, xs[1], ys[1]);
    at(r, a1, b1, z0 + h, xs[2], ys[2]);
    at(r, a0, b1, z0 + h, xs[3], ys[3]);
    quad(r, xs, ys, roof);
}

void obj_draw_t::gable(pak_raster_t& r, double a0, double b0, double a1, double b1, int z0, int h,
                       PIXVAL roof) {
    // The ridge lies midway between the north and south eaves.
    const double bm = (b0 + b1) / 2;
    int xs[4], ys[4];
    // South slope.
    at(r, a0, b1, z0, xs[0], ys[0]);
    at(r, a1, b1, z0, xs[1], ys[1]);
    at(r, a1, bm, z0 + h, xs[2], ys[2]);
    at(r, a0, bm, z0 + h, xs[3], ys[3]);
    quad(r, xs, ys, roof);
    // North slope, seen above the ridge.
    at(r, a0, b0, z0, xs[0], ys[0]);
    at(r, a1, b0, z0, xs[1], ys[1]);
    at(r, a1, bm, z0 + h, xs[2], ys[2]);
    at(r, a0, bm, z0 + h, xs[3], ys[3]);
    quad(r, xs, ys, pak_draw_t::shade(roof, 120));
    // East gable.
    at(r, a1, b0, z0, xs[0], ys[0]);
    at(r, a1, b1, z0, xs[1], ys[1]);
    at(r, a1, bm, z0 + h, xs[2], ys[2]);
    pak_draw_t::fill_triangle(r, xs[0], ys[0], xs[1], ys[1], xs[2], ys[2], pak_draw_t::shade(roof, 70));
}

void obj_draw_t::windows(pak_raster_t& r, double a0, double a1, double b1, int z, int rows, PIXVAL c) {
    for (int row = 0; row < rows; row++) {
        // The margins keep windows off the wall's ends: a wall from 0.1 to 0.9 gets them at 0.22,
        // 0.40, 0.58 and 0.76. Rows are 9 pixels apart, and two rows reach 17 pixels above z, so
        // the wall has to be at least that high.
        for (double a = a0 + 0.12; a < a1 - 0.08; a += 0.18) {
            int x, y;
            at(r, a, b1, z + 4 + row * 9, x, y);
            pak_draw_t::fill_rect(r, x, y - 4, 3, 4, c);
        }
    }
}

void obj_draw_t::tree(pak_raster_t& r, int trunk, int rad, PIXVAL crown, PIXVAL stem) {
    int x, y;
    at(r, 0.5, 0.5, 0, x, y);
    pak_draw_t::fill_rect(r, x - 1, y - trunk, 3, trunk, stem);
    // The crown reaches 2 pixels below the trunk's top, so no gap shows between them.
    pak_draw_t::fill_circle(r, x, y - trunk - rad + 2, rad, crown);
    pak_draw_t::fill_circle(r, x - rad / 3, y - trunk - rad, rad / 2, pak_draw_t::shade(crown, 125));
}

void obj_draw_t::mover(pak_raster_t& r, int direction, double len, double width, int h, PIXVAL body,
                       PIXVAL load, PIXVAL band) {
    // Straight directions run along one axis, diagonals along the screen's axes.
    double da = 0, db = 0;
    switch (direction & 7) {
    case 0:
    case 1:
        db = 1;
        break;
    case 2:
    case 3:
        da = 1;
        break;
    case 4:
    case 5:
        da = db = 0.7071;
        break;
    default:
        da = 0.7071;
        db = -0.7071;
        break;
    }
    const double half = len / 2, side = width / 2;
    // Only absolute values enter, so opposite directions share one footprint. Length 0.4 and width
    // 0.2 give 0.4 to 0.6 by 0.3 to 0.7 for direction 0, while a diagonal gives a square of about
    // 0.29 to 0.71 on both axes.
    const double a0 = 0.5 - std::abs(da) * half - std::abs(db) * side,
                 a1 = 0.5 + std::abs(da) * half + std::abs(db) * side;
    const double b0 = 0.5 - std::abs(db) * half - std::abs(da) * side,
                 b1 = 0.5 + std::abs(db) * half + std::abs(da) * side;
    // With or without a band the body's top ends at 1 + h, where the load is placed. A band takes
    // 3 of those pixels, so h has to be greater than 3. Colour value 0 means absent for both band
    // and load.
    if (band) {
        // The band under the body; the body drawn on it hides the band's top.
        box(r, a0, b0, a1, b1, 1, 3, band, band);
        box(r, a0, b0, a1, b1, 4, h - 3, body, pak_draw_t::shade(body, 115));
    } else {
        box(r, a0, b0, a1, b1, 1, h, body, pak_draw_t::shade(body, 115));
    }
    if (load)
        box(r, a0 + 0.04, b0 + 0.04, a1 - 0.04, b1 - 0.04, 1 + h, 3, load, pak_draw_t::shade(load, 115));
}

pak_node_t obj_draw_t::finish(pak_raster_t r) {
    pak_draw_t::outline(r, OUTLINE);
    // Moves the image up by the rows tile_raster added, 18 for a raster of 82 with W = 64, so that
    // the diamond still falls on the tile.
    return image_writer_t::image(r, 0, sint16(W - r.get_height()));
}
