// The demo set's skins: every tool, cursor, symbol and map-graphics skin the game looks up by
// name, and the demo theme's interface skins, drawn as simple bevelled pieces, pictograms and
// outlined icons, with generous image counts so every index the interface uses has a picture.
#include <algorithm>
#include <filesystem>

#include "demo/demo_pakset.h"
#include "demo/infra_draw.h"
#include "demo/tool_icons.h"
#include "pakwriter/image_writer.h"
#include "pakwriter/pak_draw.h"
#include "pakwriter/skin_writer.h"
#include "descriptor/ground_desc.h"

namespace {

using rgb = pak_raster_t;

const PIXVAL OUTLINE = rgb::rgb(16, 16, 24);
const PIXVAL PANEL = rgb::rgb(170, 170, 180);

// Piece k (row by row) of a 3 x 3 bevelled frame, each piece size x size pixels.
pak_node_t frame_piece(int k, int size, PIXVAL base) {
    pak_raster_t r(size, size, base);
    const int row = k / 3, col = k % 3;
    const PIXVAL light = pak_draw_t::shade(base, 140), dark = pak_draw_t::shade(base, 55);
    if (row == 0) pak_draw_t::fill_rect(r, 0, 0, size, 1, light);
    if (col == 0) pak_draw_t::fill_rect(r, 0, 0, 1, size, light);
    if (row == 2) pak_draw_t::fill_rect(r, 0, size - 1, size, 1, dark);
    if (col == 2) pak_draw_t::fill_rect(r, size - 1, 0, 1, size, dark);
    return image_writer_t::image(r, 0, 0, false);
}

// One of eight colours, by index.
PIXVAL icon_colour(int index) {
    static const PIXVAL colours[] = {rgb::rgb(220, 60, 50),  rgb::rgb(60, 160, 70),  rgb::rgb(60, 100, 210),
                                     rgb::rgb(230, 190, 50), rgb::rgb(160, 80, 190), rgb::rgb(60, 180, 190),
                                     rgb::rgb(200, 120, 60), rgb::rgb(150, 150, 150)};
    return colours[index % 8];
}

// An icon of size pixels: one of a few shapes picked and coloured by its index, outlined.
pak_raster_t icon_raster(int index, int size) {
    pak_raster_t r(size, size);
    const PIXVAL c = icon_colour(index);
    const int m = size / 2, q = size / 4;
    switch ((index / 8) % 4) {
    case 0:
        pak_draw_t::fill_circle(r, m, m, m - 2, c);
        break;
    case 1:
        pak_draw_t::fill_rect(r, q - 1, q - 1, size - 2 * q + 2, size - 2 * q + 2, c);
        break;
    case 2:
        pak_draw_t::fill_triangle(r, m, 1, size - 2, size - 2, 1, size - 2, c);
        break;
    default:
        pak_draw_t::fill_triangle(r, m, 1, size - 2, m, m, size - 2, c);
        pak_draw_t::fill_triangle(r, m, 1, 1, m, m, size - 2, c);
        break;
    }
    // A highlight so icons of one shape and colour still differ by index.
    pak_draw_t::fill_rect(r, m - 1 + (index % 3) - 1, m - 1, 2, 2, pak_draw_t::shade(c, 150));
    pak_draw_t::outline(r, OUTLINE);
    return r;
}

// The pavement that replaces the ground under a town road: light grey slabs in an isometric
// grid, shaded like the ground of the same slope. Image i is the slope whose sidewalk index
// (as the ground computes it: the light-map index, doubled slopes 12 further on) is i.
pak_node_t sidewalk() {
    constexpr int W = demo_pakset_t::TILE_WIDTH, LEVEL = W * 16 / 64, COUNT = 27;
    std::vector<int> slope_of(COUNT, -1);
    for (int s = 0; s < 81; s++) {
        const auto index = [](int t) { return t < 80 ? int(ground_desc_t::slopetable[t]) : 255; };
        const bool plain = s == 0 || (s & 7) != 0;
        const int i = plain ? index(s) : index(s >> 1) + 12;
        if (i < COUNT && slope_of[i] < 0) slope_of[i] = s;
    }
    const PIXVAL slab = rgb::rgb(176, 172, 164), joint = rgb::rgb(120, 116, 110);
    std::vector<pak_node_t> images;
    for (int i = 0; i < COUNT; i++) {
        const int s = slope_of[i] < 0 ? 0 : slope_of[i];
        pak_raster_t r(W, W);
        pak_draw_t::sloped_tile(r, W, s, LEVEL, pak_draw_t::shade(slab, pak_draw_t::face_light(s, true)),
                                pak_draw_t::shade(slab, pak_draw_t::face_light(s, false)));
        for (int y = 0; y < W; y++) {
            for (int x = 0; x < W; x++) {
                if (r.is_transparent(x, y)) continue;
                // Joints along both tile diagonals, a slab every eighth of the tile.
                const bool on_joint = (x + 2 * y) % (W / 4) == 0 || (x - 2 * y + 4 * W) % (W / 4) == 0;
                if (on_joint) r.set(x, y, pak_draw_t::mix(r.get(x, y), joint, 150));
            }
        }
        images.push_back(image_writer_t::image(r));
    }
    return image_writer_t::image_list(std::move(images));
}

// The message options' column headers, 70 x 14: a ticker band at x 10, a window with a clock
// (closing by itself) at x 30 and a plain window at x 50, each 12 pixels wide.
pak_node_t message_options_legend() {
    pak_raster_t r(70, 14);
    const PIXVAL ink = rgb::rgb(40, 40, 60), paper = rgb::rgb(240, 240, 230), accent = rgb::rgb(200, 60, 50);
    pak_draw_t::fill_rect(r, 10, 4, 12, 6, paper);
    pak_draw_t::line(r, 12, 7, 19, 7, ink);
    pak_draw_t::fill_triangle(r, 19, 5, 21, 7, 19, 9, accent);
    for (int x : {30, 50}) {
        pak_draw_t::fill_rect(r, x, 1, 12, 12, paper);
        pak_draw_t::fill_rect(r, x, 1, 12, 3, ink);
    }
    pak_draw_t::fill_circle(r, 36, 8, 3, accent);
    pak_draw_t::line(r, 36, 8, 36, 6, paper);
    pak_draw_t::outline(r, OUTLINE);
    std::vector<pak_node_t> images;
    images.push_back(image_writer_t::image(r, 0, 0, false));
    return image_writer_t::image_list(std::move(images));
}

// The minimap's compass, 32 x 32: a ring with an arrow to north for each of the four map
// rotations, first for the square map, then (images 4 to 7) turned half a step for the
// isometric one, where north lies up and to the right.
pak_node_t compass_map() {
    std::vector<pak_node_t> images;
    const PIXVAL ring = rgb::rgb(230, 230, 220), north = rgb::rgb(210, 50, 40), south = rgb::rgb(70, 70, 90);
    // Directions as steps of 45 degrees clockwise from up.
    const int dx[8] = {0, 1, 1, 1, 0, -1, -1, -1}, dy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    for (int iso = 0; iso < 2; iso++) {
        for (int rot = 0; rot < 4; rot++) {
            pak_raster_t r(32, 32);
            pak_draw_t::fill_circle(r, 16, 16, 14, ring);
            pak_draw_t::fill_circle(r, 16, 16, 11, pak_draw_t::shade(ring, 80));
            const int d = (8 - 2 * rot + (iso ? 1 : 0)) % 8, o = (d + 4) % 8, side = (d + 2) % 8;
            const int sx = dx[side] * 3, sy = dy[side] * 3;
            pak_draw_t::fill_triangle(r, 16 + dx[d] * 10, 16 + dy[d] * 10, 16 + sx, 16 + sy, 16 - sx, 16 - sy,
                                      north);
            pak_draw_t::fill_triangle(r, 16 + dx[o] * 10, 16 + dy[o] * 10, 16 + sx, 16 + sy, 16 - sx, 16 - sy,
                                      south);
            pak_draw_t::outline(r, OUTLINE);
            images.push_back(image_writer_t::image(r, 0, 0, false));
        }
    }
    return image_writer_t::image_list(std::move(images));
}

// The marks of the nine stop kinds for the minimap, 12 x 12 each, in the order of the kind
// bits: loading bay, railway, dock, bus, airport, monorail, tram, maglev, narrow gauge.
pak_node_t station_types() {
    std::vector<pak_node_t> images;
    const PIXVAL back = rgb::rgb(245, 245, 235), ink = rgb::rgb(30, 30, 40);
    for (int k = 0; k < 9; k++) {
        pak_raster_t r(12, 12, back);
        switch (k) {
        case 0: // a crate
            pak_draw_t::fill_rect(r, 3, 4, 6, 5, rgb::rgb(170, 120, 60));
            break;
        case 1: // two rails with sleepers
        case 5: // one beam
        case 7: // a beam over a gap
        case 8: // two close rails
            if (k == 1 || k == 8) {
                const int gap = k == 1 ? 4 : 2;
                pak_draw_t::line(r, 6 - gap, 1, 6 - gap, 10, ink);
                pak_draw_t::line(r, 6 + gap - 1, 1, 6 + gap - 1, 10, ink);
                for (int y = 2; y < 10; y += 3) pak_draw_t::line(r, 6 - gap - 1, y, 6 + gap, y, ink);
            } else {
                pak_draw_t::fill_rect(r, 4, 1, 4, 10, ink);
                if (k == 7) pak_draw_t::fill_rect(r, 5, 1, 2, 10, back);
            }
            break;
        case 2: // an anchor
            pak_draw_t::line(r, 6, 2, 6, 9, ink);
            pak_draw_t::line(r, 3, 4, 9, 4, ink);
            pak_draw_t::line(r, 2, 7, 6, 9, ink);
            pak_draw_t::line(r, 10, 7, 6, 9, ink);
            break;
        case 3: // a bus front
            pak_draw_t::fill_rect(r, 2, 2, 8, 7, rgb::rgb(200, 150, 40));
            pak_draw_t::fill_rect(r, 3, 3, 6, 3, back);
            pak_draw_t::fill_rect(r, 3, 9, 2, 2, ink);
            pak_draw_t::fill_rect(r, 7, 9, 2, 2, ink);
            break;
        case 4: // a plane
            pak_draw_t::line(r, 6, 1, 6, 10, ink);
            pak_draw_t::line(r, 1, 5, 11, 5, ink);
            pak_draw_t::line(r, 4, 10, 8, 10, ink);
            break;
        default: // a tram with its pole
            pak_draw_t::fill_rect(r, 3, 4, 6, 6, rgb::rgb(60, 120, 200));
            pak_draw_t::line(r, 6, 1, 6, 4, ink);
            break;
        }
        pak_draw_t::outline(r, OUTLINE);
        images.push_back(image_writer_t::image(r, 0, 0, false));
    }
    return image_writer_t::image_list(std::move(images));
}

// Cursors drawn on the map's tile under the mouse: the mark on the tile's centre and a small
// shape, picked by the index as the icons are, beside it.
// With a flag in place of cursor flag_at (the marker tool's, and the labels' image on the map),
// its pole's foot on the tile's centre.
pak_node_t tile_cursors(int count, int first, int flag_at = -1) {
    std::vector<pak_node_t> images;
    for (int i = 0; i < count; i++) {
        if (i != flag_at) {
            images.push_back(image_writer_t::image(infra_draw_t::cursor_mark(icon_raster(first + i, 14))));
            continue;
        }
        constexpr int W = demo_pakset_t::TILE_WIDTH;
        pak_raster_t r(W, W);
        const int x = W / 2, y = 3 * W / 4;
        pak_draw_t::fill_rect(r, x - 1, y - 24, 2, 25, rgb::rgb(90, 70, 50));
        pak_draw_t::fill_triangle(r, x + 1, y - 24, x + 15, y - 19, x + 1, y - 14, rgb::rgb(220, 50, 40));
        pak_draw_t::fill_rect(r, x - 2, y - 1, 4, 2, OUTLINE);
        pak_draw_t::outline(r, OUTLINE);
        images.push_back(image_writer_t::image(r));
    }
    return image_writer_t::image_list(std::move(images));
}

pak_node_t icons(int count, int size, int first = 0) {
    std::vector<pak_node_t> images;
    for (int i = 0; i < count; i++)
        images.push_back(image_writer_t::image(icon_raster(first + i, size), 0, 0, false));
    return image_writer_t::image_list(std::move(images));
}

// A tool skin: the pictogram of every number of that kind, then plain tiles up to count.
pak_node_t tool_icons(demo_tool_icons_t::kind_t kind, int count) {
    std::vector<pak_node_t> images;
    for (int i = 0; i < count; i++)
        images.push_back(image_writer_t::image(demo_tool_icons_t::icon(kind, i, 32), 0, 0, false));
    return image_writer_t::image_list(std::move(images));
}

pak_node_t frames(int states, int size, PIXVAL base) {
    std::vector<pak_node_t> images;
    for (int s = 0; s < states; s++) {
        const PIXVAL c = pak_draw_t::shade(base, 100 - 15 * (s % 3));
        for (int k = 0; k < 9; k++) images.push_back(frame_piece(k, size, c));
    }
    return image_writer_t::image_list(std::move(images));
}

// The backgrounds of the toolbars' icon cells, image n for toolbar n (0, the main menu, has
// none drawn): an icon-sized bevelled panel, a little lighter for every toolbar.
pak_node_t tool_backgrounds() {
    std::vector<pak_node_t> images;
    for (int n = 0; n < 16; n++) {
        const PIXVAL base = pak_draw_t::shade(PANEL, 90 + 2 * n);
        pak_raster_t r(32, 32, base);
        pak_draw_t::fill_rect(r, 0, 0, 32, 1, pak_draw_t::shade(base, 130));
        pak_draw_t::fill_rect(r, 0, 0, 1, 32, pak_draw_t::shade(base, 130));
        pak_draw_t::fill_rect(r, 0, 31, 32, 1, pak_draw_t::shade(base, 70));
        pak_draw_t::fill_rect(r, 31, 0, 1, 32, pak_draw_t::shade(base, 70));
        images.push_back(image_writer_t::image(r, 0, 0, false));
    }
    return image_writer_t::image_list(std::move(images));
}

// The 24 scroll bar images: arrows left, right (normal, pressed, disabled), the horizontal
// background and knob pieces, then the same upright.
pak_node_t scrollbar() {
    std::vector<pak_node_t> images;
    const PIXVAL back = rgb::rgb(150, 150, 160), knob = rgb::rgb(110, 120, 170);
    for (int upright = 0; upright < 2; upright++) {
        for (int dir = 0; dir < 2; dir++) {
            for (int state = 0; state < 3; state++) {
                pak_raster_t r(10, 10, pak_draw_t::shade(back, 100 - 15 * state));
                const int a = dir ? 7 : 2, b = dir ? 2 : 7;
                if (upright) {
                    pak_draw_t::fill_triangle(r, 5, a, 2, b, 7, b, OUTLINE);
                } else {
                    pak_draw_t::fill_triangle(r, a, 5, b, 2, b, 7, OUTLINE);
                }
                images.push_back(image_writer_t::image(r, 0, 0, false));
            }
        }
        for (int k = 0; k < 6; k++) {
            const PIXVAL c = k < 3 ? back : knob;
            pak_raster_t r(upright ? 10 : 4, upright ? 4 : 10, c);
            pak_draw_t::fill_rect(r, 0, 0, upright ? 10 : 1, upright ? 1 : 10, pak_draw_t::shade(c, 140));
            images.push_back(image_writer_t::image(r, 0, 0, false));
        }
    }
    return image_writer_t::image_list(std::move(images));
}

// The new-world symbol the message "Erzeuge neue Karte." shows while a world is made: a
// landscape of sky, sun, hills and sea in a frame, then three plain icons.
pak_node_t new_world_symbol() {
    constexpr int size = 64;
    pak_raster_t r(size, size, rgb::rgb(150, 200, 240));
    pak_draw_t::fill_circle(r, 46, 16, 8, rgb::rgb(250, 220, 60));
    pak_draw_t::fill_circle(r, 18, 52, 22, rgb::rgb(70, 150, 60));
    pak_draw_t::fill_circle(r, 44, 58, 18, rgb::rgb(100, 170, 70));
    pak_draw_t::fill_triangle(r, 26, 34, 34, 20, 42, 34, rgb::rgb(140, 130, 120));
    pak_draw_t::fill_triangle(r, 31, 25, 34, 20, 37, 25, rgb::rgb(245, 245, 250));
    pak_draw_t::fill_rect(r, 0, 54, size, size - 54, rgb::rgb(40, 90, 180));
    pak_draw_t::fill_rect(r, 0, 0, size, 1, OUTLINE);
    pak_draw_t::fill_rect(r, 0, size - 1, size, 1, OUTLINE);
    pak_draw_t::fill_rect(r, 0, 0, 1, size, OUTLINE);
    pak_draw_t::fill_rect(r, size - 1, 0, 1, size, OUTLINE);
    std::vector<pak_node_t> images;
    images.push_back(image_writer_t::image(r, 0, 0, false));
    for (int i = 1; i < 4; i++)
        images.push_back(image_writer_t::image(icon_raster(5 + i, size), 0, 0, false));
    return image_writer_t::image_list(std::move(images));
}

// The colour dialog's picture, 64 x 40: a lorry in the company's colours (body in the first
// ramp, its stripe and cab roof in the second), so both choices show at once.
pak_node_t color_options() {
    const PIXVAL first = rgb::PLAYER_COLOUR, second = rgb::PLAYER_COLOUR + 8;
    const PIXVAL glass = rgb::rgb(170, 210, 235), tyre = rgb::rgb(30, 30, 34), hub = rgb::rgb(180, 180, 185);
    pak_raster_t r(64, 40);
    pak_draw_t::fill_rect(r, 2, 8, 40, 22, first + 4);   // the box
    pak_draw_t::fill_rect(r, 2, 8, 40, 3, first + 6);    // its lit top
    pak_draw_t::fill_rect(r, 2, 27, 40, 3, first + 2);   // its shaded foot
    pak_draw_t::fill_rect(r, 2, 17, 40, 5, second + 4);  // the stripe
    pak_draw_t::fill_rect(r, 44, 14, 18, 16, first + 5); // the cab
    pak_draw_t::fill_rect(r, 44, 12, 16, 3, second + 5); // its roof
    pak_draw_t::fill_rect(r, 50, 16, 9, 6, glass);
    pak_draw_t::fill_rect(r, 2, 30, 60, 2, rgb::rgb(60, 60, 66)); // the chassis
    for (int x : {12, 30, 53}) {
        pak_draw_t::fill_circle(r, x, 33, 5, tyre);
        pak_draw_t::fill_circle(r, x, 33, 2, hub);
    }
    pak_draw_t::outline(r, OUTLINE);
    std::vector<pak_node_t> images;
    images.push_back(image_writer_t::image(r, 0, 0, false));
    return image_writer_t::image_list(std::move(images));
}

// The language chooser's symbol, 40 x 28: three flags on poles, each of other stripes.
pak_node_t flag_symbol() {
    pak_raster_t r(40, 28);
    const PIXVAL pole = rgb::rgb(90, 80, 70);
    struct flag_t {
        int x, y;
        PIXVAL a, b, c;
        bool upright;
    } const flags[] = {
        {1, 2, rgb::rgb(30, 60, 160), rgb::rgb(240, 240, 240), rgb::rgb(200, 40, 40), true},
        {14, 6, rgb::rgb(20, 20, 20), rgb::rgb(210, 30, 30), rgb::rgb(240, 200, 40), false},
        {27, 2, rgb::rgb(40, 140, 60), rgb::rgb(245, 245, 245), rgb::rgb(220, 120, 40), true},
    };
    for (const flag_t& f : flags) {
        pak_draw_t::fill_rect(r, f.x, f.y, 1, 26 - f.y, pole);
        const int w = 11, h = 9, x = f.x + 1;
        if (f.upright) {
            pak_draw_t::fill_rect(r, x, f.y, 4, h, f.a);
            pak_draw_t::fill_rect(r, x + 4, f.y, 3, h, f.b);
            pak_draw_t::fill_rect(r, x + 7, f.y, w - 7, h, f.c);
        } else {
            pak_draw_t::fill_rect(r, x, f.y, w, 3, f.a);
            pak_draw_t::fill_rect(r, x, f.y + 3, w, 3, f.b);
            pak_draw_t::fill_rect(r, x, f.y + 6, w, h - 6, f.c);
        }
    }
    pak_draw_t::fill_rect(r, 0, 26, 40, 2, rgb::rgb(110, 150, 80)); // the ground they stand on
    pak_draw_t::outline(r, OUTLINE);
    std::vector<pak_node_t> images;
    images.push_back(image_writer_t::image(r, 0, 0, false));
    return image_writer_t::image_list(std::move(images));
}

// The connected directions drawn over a way, one tile image per direction set: image n points
// from the tile's middle to the middle of every edge whose bit is set in n (north 1, east 2,
// south 4, west 8; north lies up and to the right).
pak_node_t ribi_arrows() {
    constexpr int W = demo_pakset_t::TILE_WIDTH;
    const int cx = W / 2, cy = 3 * W / 4;
    // Edge middles of the flat diamond: north, east, south, west.
    const int ex[4] = {3 * W / 4, 3 * W / 4, W / 4, W / 4},
              ey[4] = {5 * W / 8, 7 * W / 8, 7 * W / 8, 5 * W / 8};
    const PIXVAL ink = rgb::rgb(250, 220, 40);
    std::vector<pak_node_t> images;
    for (int n = 0; n < 16; n++) {
        pak_raster_t r(W, W);
        pak_draw_t::fill_circle(r, cx, cy, 2, ink);
        for (int d = 0; d < 4; d++) {
            if (!(n & (1 << d))) continue;
            // Two lines side by side make a shaft two pixels thick.
            const int tx = cx + (ex[d] - cx) * 2 / 3, ty = cy + (ey[d] - cy) * 2 / 3;
            pak_draw_t::line(r, cx, cy, tx, ty, ink);
            pak_draw_t::line(r, cx, cy + 1, tx, ty + 1, ink);
            // The head: a triangle across the shaft's end, its tip on the edge.
            const int px = -(ey[d] - cy) / 3, py = (ex[d] - cx) / 3;
            pak_draw_t::fill_triangle(r, ex[d], ey[d], tx + px, ty + py, tx - px, ty - py, ink);
        }
        pak_draw_t::outline(r, OUTLINE);
        images.push_back(image_writer_t::image(r));
    }
    return image_writer_t::image_list(std::move(images));
}

// The game's emblem, size x size pixels, drawn to scale: on a dark blue plate (which fills the
// square, so that its quarters keep their places) a gold ring round a sky with the sun, green
// hills, and a red engine with its carriage on a track across the hills' foot.
pak_raster_t emblem(int size) {
    const PIXVAL plate = rgb::rgb(40, 60, 110);
    pak_raster_t r(size, size, plate);
    const auto at = [size](double f) { return int(f * size + 0.5); };
    const int m = size / 2;
    const PIXVAL gold = rgb::rgb(220, 170, 40), sky = rgb::rgb(120, 180, 235), ink = rgb::rgb(30, 30, 40);
    pak_draw_t::fill_circle(r, m, m, m - 1, gold);
    pak_draw_t::fill_circle(r, m, m, at(0.42), sky);
    pak_draw_t::fill_circle(r, at(0.66), at(0.32), at(0.08), rgb::rgb(250, 225, 70));
    pak_draw_t::fill_circle(r, at(0.32), at(0.86), at(0.34), rgb::rgb(70, 150, 60));
    pak_draw_t::fill_circle(r, at(0.74), at(0.92), at(0.32), rgb::rgb(100, 170, 70));
    // The hills keep inside the ring.
    const int inner = at(0.42);
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            const int dx = x - m, dy = y - m;
            const int d2 = dx * dx + dy * dy;
            if (d2 > (m - 1) * (m - 1)) {
                r.set(x, y, plate);
            } else if (d2 > inner * inner) {
                r.set(x, y, gold);
            }
        }
    }
    // The track, then the engine running right (boiler, cab behind, chimney in front, wheels)
    // and one carriage behind it.
    const int rail = at(0.70);
    pak_draw_t::fill_rect(r, at(0.14), rail, at(0.72), std::max(1, at(0.02)), rgb::rgb(90, 80, 70));
    const PIXVAL red = rgb::rgb(200, 40, 35), dark = pak_draw_t::shade(red, 60);
    pak_draw_t::fill_rect(r, at(0.46), at(0.53), at(0.22), at(0.12), red);
    pak_draw_t::fill_rect(r, at(0.46), at(0.44), at(0.10), at(0.21), dark);
    pak_draw_t::fill_rect(r, at(0.62), at(0.46), at(0.04), at(0.07), ink);
    pak_draw_t::fill_rect(r, at(0.24), at(0.52), at(0.19), at(0.13), rgb::rgb(60, 90, 170));
    for (int k = 0; k < 3; k++)
        pak_draw_t::fill_rect(r, at(0.27 + 0.05 * k), at(0.55), at(0.03), at(0.04), rgb::rgb(240, 230, 170));
    for (double wx : {0.29, 0.38, 0.51, 0.63})
        pak_draw_t::fill_circle(r, at(wx), at(0.67), std::max(1, at(0.03)), ink);
    pak_draw_t::outline(r, OUTLINE);
    return r;
}

// The banner's logo: the emblem, then three plain icons.
pak_node_t logo() {
    std::vector<pak_node_t> images;
    images.push_back(image_writer_t::image(emblem(64), 0, 0, false));
    for (int i = 1; i < 4; i++) images.push_back(image_writer_t::image(icon_raster(3 + i, 64), 0, 0, false));
    return image_writer_t::image_list(std::move(images));
}

// The loading screen's big logo: the emblem at 192 pixels in four quarters, left to right and
// top to bottom, as the screen puts them two by two; at that size it stands above the bar also
// on a screen of 640 x 480.
pak_node_t big_logo() {
    constexpr int half = 96;
    const pak_raster_t whole = emblem(2 * half);
    std::vector<pak_node_t> images;
    for (int q = 0; q < 4; q++) {
        pak_raster_t part(half, half);
        for (int y = 0; y < half; y++)
            for (int x = 0; x < half; x++) part.set(x, y, whole.get(x + (q % 2) * half, y + (q / 2) * half));
        images.push_back(image_writer_t::image(part, 0, 0, false));
    }
    return image_writer_t::image_list(std::move(images));
}

// The construction site on a flat tile: bare earth inside a fence of posts and rails, a dug pit
// with a ladder, a pile of planks and a heap of sand. Image n (the hidden building of type n
// too) flies a small flag in a colour of its own on the corner post.
pak_node_t construction_site() {
    constexpr int W = demo_pakset_t::TILE_WIDTH;
    const PIXVAL earth = rgb::rgb(150, 110, 70), pit = rgb::rgb(95, 70, 45), wood = rgb::rgb(190, 150, 90),
                 sand = rgb::rgb(225, 200, 130);
    const auto pt = [](double a, double b, int z = 0) { return infra_draw_t::at(W, 0, a, b, z); };
    std::vector<pak_node_t> images;
    for (int n = 0; n < 16; n++) {
        pak_raster_t r(W, W);
        pak_draw_t::sloped_tile(r, W, 0, 0, earth, pak_draw_t::shade(earth, 90));
        // The pit: a smaller diamond, darker, its far wall lit.
        const infra_draw_t::point_t p0 = pt(0.3, 0.3), p1 = pt(0.7, 0.3), p2 = pt(0.7, 0.7),
                                    p3 = pt(0.3, 0.7);
        pak_draw_t::fill_triangle(r, p0.x, p0.y, p1.x, p1.y, p2.x, p2.y, pit);
        pak_draw_t::fill_triangle(r, p0.x, p0.y, p2.x, p2.y, p3.x, p3.y, pit);
        pak_draw_t::line(r, p0.x, p0.y + 1, p1.x, p1.y + 1, pak_draw_t::shade(pit, 140));
        const infra_draw_t::point_t l0 = pt(0.45, 0.62), l1 = pt(0.45, 0.62, 8);
        pak_draw_t::line(r, l0.x - 2, l0.y, l1.x - 2, l1.y, wood);
        pak_draw_t::line(r, l0.x + 2, l0.y, l1.x + 2, l1.y, wood);
        for (int z = 2; z < 8; z += 3) pak_draw_t::line(r, l0.x - 2, l0.y - z, l0.x + 2, l0.y - z, wood);
        // Planks and sand in the near corners.
        const infra_draw_t::point_t pl = pt(0.85, 0.55);
        for (int k = 0; k < 3; k++)
            pak_draw_t::fill_rect(r, pl.x - 6, pl.y - 2 * k, 10, 2, pak_draw_t::shade(wood, 100 - 10 * k));
        const infra_draw_t::point_t sd = pt(0.55, 0.88);
        pak_draw_t::fill_triangle(r, sd.x - 7, sd.y + 1, sd.x, sd.y - 6, sd.x + 7, sd.y + 1, sand);
        // The fence along the two far edges and posts at the near corners.
        const double corners[4][2] = {{0.05, 0.95}, {0.05, 0.05}, {0.95, 0.05}, {0.95, 0.95}};
        for (int e = 0; e < 2; e++) {
            const infra_draw_t::point_t a = pt(corners[e][0], corners[e][1], 7),
                                        b = pt(corners[e + 1][0], corners[e + 1][1], 7);
            pak_draw_t::line(r, a.x, a.y, b.x, b.y, wood);
            pak_draw_t::line(r, a.x, a.y + 3, b.x, b.y + 3, wood);
        }
        for (const auto& c : corners) infra_draw_t::post(r, 0, c[0], c[1], 9, 2, pak_draw_t::shade(wood, 70));
        const infra_draw_t::point_t top = pt(0.05, 0.05, 9);
        pak_draw_t::fill_rect(r, top.x, top.y - 8, 1, 8, pak_draw_t::shade(wood, 60));
        pak_draw_t::fill_rect(r, top.x + 1, top.y - 8, 5, 4, icon_colour(n));
        pak_draw_t::outline(r, OUTLINE);
        images.push_back(image_writer_t::image(r));
    }
    return image_writer_t::image_list(std::move(images));
}

struct skin_entry_t {
    uint32 type;
    const char* file_kind;
    const char* name;
    pak_node_t (*images)();
};

constexpr uint32 MENU = obj_menu;
constexpr uint32 CURS = obj_cursor;
constexpr uint32 SYMB = obj_symbol;
constexpr uint32 MISC = obj_miscimages;

// The interface skins: the theme pak's, so that another theme replaces them.
const skin_entry_t theme_skins[] = {
    {MENU, "menu", "Button", [] { return frames(5, 4, PANEL); }},
    {MENU, "menu", "Roundbutton", [] { return frames(3, 4, rgb::rgb(180, 170, 150)); }},
    {MENU, "menu", "Checkbutton", [] { return icons(3, 10, 8); }},
    {MENU, "menu", "Posbutton", [] { return icons(3, 10, 16); }},
    {MENU, "menu", "Scrollbar", scrollbar},
    {MENU, "menu", "Divider", [] { return frames(1, 2, PANEL); }},
    // Dark, as the theme's edit colours expect: white text and beam, a grey selection.
    {MENU, "menu", "Editfield", [] { return frames(1, 4, rgb::rgb(28, 32, 40)); }},
    {MENU, "menu", "Listbox", [] { return frames(1, 4, rgb::rgb(210, 210, 215)); }},
    {MENU, "menu", "Back", [] { return frames(1, 8, PANEL); }},
    {MENU, "menu", "Gadget", [] { return icons(16, 16); }},
};

const skin_entry_t skins[] = {
    // The tools' pictograms.
    {MENU, "menu", "GeneralTools", [] { return tool_icons(demo_tool_icons_t::GENERAL, 64); }},
    {MENU, "menu", "SimpleTools", [] { return tool_icons(demo_tool_icons_t::SIMPLE, 64); }},
    {MENU, "menu", "DialogeTools", [] { return tool_icons(demo_tool_icons_t::DIALOG, 64); }},
    {MENU, "menu", "BarTools", [] { return tool_icons(demo_tool_icons_t::TOOLBAR, 64); }},
    // Cursors.
    {CURS, "cursor", "Builder", [] { return tile_cursors(4, 24); }},
    {CURS, "cursor", "GeneralTools", [] { return tile_cursors(64, 3, 6); }},
    {CURS, "cursor", "Marked", [] { return tile_cursors(4, 2, 0); }},
    {CURS, "cursor", "Mouse", [] { return icons(1, 16, 26); }},
    // Symbols.
    {SYMB, "symbol", "Seasons", [] { return icons(8, 16); }},
    {SYMB, "symbol", "MessageOptions", message_options_legend},
    {SYMB, "symbol", "ColorOptions", color_options},
    {SYMB, "symbol", "Logo", logo},
    {SYMB, "symbol", "NewYear", [] { return icons(4, 64, 4); }},
    {SYMB, "symbol", "NewWorld", new_world_symbol},
    {SYMB, "symbol", "Flags", flag_symbol},
    {SYMB, "symbol", "Message", [] { return icons(4, 32, 7); }},
    {SYMB, "symbol", "Electricity", [] { return icons(4, 16, 8); }},
    {SYMB, "symbol", "InTown", [] { return icons(4, 16, 9); }},
    {SYMB, "symbol", "Passagiere", [] { return icons(4, 16, 10); }},
    {SYMB, "symbol", "Post", [] { return icons(4, 16, 11); }},
    {SYMB, "symbol", "Waren", [] { return icons(4, 16, 12); }},
    {SYMB, "symbol", "BigLogo", big_logo},
    {SYMB, "symbol", "TrainStop", [] { return icons(4, 16, 14); }},
    {SYMB, "symbol", "CarStop", [] { return icons(4, 16, 15); }},
    {SYMB, "symbol", "ShipStop", [] { return icons(4, 16, 16); }},
    {SYMB, "symbol", "BusStop", [] { return icons(4, 16, 17); }},
    {SYMB, "symbol", "AirStop", [] { return icons(4, 16, 18); }},
    {SYMB, "symbol", "MonorailStop", [] { return icons(4, 16, 19); }},
    {SYMB, "symbol", "MaglevStop", [] { return icons(4, 16, 20); }},
    {SYMB, "symbol", "NarrowgaugeStop", [] { return icons(4, 16, 21); }},
    {SYMB, "symbol", "TramStop", [] { return icons(4, 16, 22); }},
    {SYMB, "symbol", "networksym", [] { return icons(4, 16, 23); }},
    {SYMB, "symbol", "timelinesym", [] { return icons(4, 16, 24); }},
    {SYMB, "symbol", "fastforwardsym", [] { return icons(4, 16, 25); }},
    {SYMB, "symbol", "pausesym", [] { return icons(4, 16, 26); }},
    {SYMB, "symbol", "station_type", station_types},
    {SYMB, "symbol", "ToolsBackground", tool_backgrounds},
    {SYMB, "symbol", "CompassIso", [] { return icons(8, 32, 28); }},
    {SYMB, "symbol", "CompassMap", compass_map},
    // Map graphics.
    {MISC, "misc", "RibiArrow", ribi_arrows},
    {MISC, "misc", "PowerDest", [] { return icons(4, 16, 31); }},
    {MISC, "misc", "PowerSource", [] { return icons(4, 16, 32); }},
    {MISC, "misc", "Construction", construction_site},
    {MISC, "misc", "Sidewalk", sidewalk},
    {MISC, "misc", "TunnelTexture", [] { return icons(32, 32, 35); }},
};

} // namespace

bool write_demo_skins(const demo_pakset_t& set) {
    // The interface skins went to the theme; older builds' copies would still load with the set.
    for (const skin_entry_t& s : theme_skins) {
        std::error_code ec;
        std::filesystem::remove(set.folder + s.file_kind + "." + s.name + ".pak", ec);
    }
    for (const skin_entry_t& s : skins) {
        std::vector<pak_node_t> objects;
        objects.push_back(skin_writer_t::skin(s.type, s.name, demo_pakset_t::COPYRIGHT, s.images()));
        if (!set.write_pak(std::string(s.file_kind) + "." + s.name + ".pak", std::move(objects)))
            return false;
    }
    return true;
}

bool write_demo_theme(const demo_pakset_t& theme_folder) {
    std::vector<pak_node_t> objects;
    for (const skin_entry_t& s : theme_skins)
        objects.push_back(skin_writer_t::skin(s.type, s.name, demo_pakset_t::COPYRIGHT, s.images()));
    return theme_folder.write_pak(demo_pakset_t::THEME_PAK, std::move(objects));
}
