// The demo set's special grounds at the demo tile width: the outside tile, the climate
// textures with their reference square, light maps for all 81 slopes, the climate and beach
// transition masks, water in four animation stages and five depths, walls, fences, tile
// markers, the grid and the shore overlays.
#include <functional>

#include "demo/demo_pakset.h"
#include "pakwriter/ground_writer.h"
#include "pakwriter/image_writer.h"
#include "pakwriter/pak_draw.h"

namespace {

constexpr int W = demo_pakset_t::TILE_WIDTH;
// Pixels per height level at the default height step.
constexpr int LEVEL = W * 16 / 64;
constexpr int SLOPES = 81;
constexpr int WATER_STAGES = 4;
constexpr int WATER_LISTS = 5;

using rgb = pak_raster_t;

pak_node_t tile_image(const pak_raster_t& r) {
    return image_writer_t::image(r);
}

// A W x W square in the full-square row form at offset 0,0.
pak_node_t square_image(const pak_raster_t& r) {
    return image_writer_t::image_words(0, 0, sint16(r.get_width()), sint16(r.get_height()),
                                       image_writer_t::full_square_words(r), true);
}

pak_node_t single(pak_node_t image) {
    std::vector<pak_node_t> v;
    v.push_back(std::move(image));
    return image_writer_t::image_list(std::move(v));
}

// Small deterministic noise so textures are not flat.
int speckle(int x, int y, int seed) {
    uint32 h = uint32(x) * 374761393u + uint32(y) * 668265263u + uint32(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return int((h ^ (h >> 16)) & 15) - 8;
}

pak_raster_t texture(PIXVAL base, int seed) {
    pak_raster_t r(W, W);
    for (int y = 0; y < W; y++) {
        for (int x = 0; x < W; x++) r.set(x, y, pak_draw_t::shade(base, 100 + 2 * speckle(x, y, seed)));
    }
    return r;
}

// Corner digits sw, se, ne, nw of a slope.
void corners(int slope, int h[4]) {
    h[0] = slope % 3;
    h[1] = (slope / 3) % 3;
    h[2] = (slope / 9) % 3;
    h[3] = slope / 27;
}

// A transition mask: the raised corners of slope (height / top) blended over the square,
// rows running from south-west to south-east and columns from south-west to north-west.
pak_raster_t mask(int slope, int top, int sharpness) {
    int h[4];
    corners(slope, h);
    pak_raster_t r(W, W);
    for (int row = 0; row < W; row++) {
        for (int col = 0; col < W; col++) {
            const double u = double(row) / (W - 1), v = double(col) / (W - 1);
            const double val =
                (h[0] * (1 - u) * (1 - v) + h[1] * u * (1 - v) + h[2] * u * v + h[3] * (1 - u) * v) / top;
            double t = (val - 0.5) * sharpness + 0.5;
            t = t < 0 ? 0 : (t > 1 ? 1 : t);
            r.set(col, row, pak_draw_t::grey5(int(t * 31 + 0.5)));
        }
    }
    return r;
}

// Slopes whose unrotated masks the transition lists hold, in list order.
constexpr int SINGLE_MASKS[] = {36, 39, 9, 30};
constexpr int DOUBLE_MASKS[] = {72, 78, 18, 60, 63, 11, 66, 23, 17, 48, 80};

pak_node_t ground(const char* name, std::vector<pak_node_t> lists) {
    return ground_writer_t::ground(name, demo_pakset_t::COPYRIGHT,
                                   image_writer_t::image_array(std::move(lists)));
}

pak_node_t outside() {
    pak_raster_t r(W, W);
    pak_draw_t::flat_diamond(r, W, rgb::rgb(40, 48, 64));
    std::vector<pak_node_t> lists;
    lists.push_back(single(tile_image(r)));
    return ground("Outside", std::move(lists));
}

pak_node_t climate_texture() {
    static const PIXVAL climates[7] = {
        rgb::rgb(214, 190, 120), // desert
        rgb::rgb(60, 150, 50),   // tropic
        rgb::rgb(150, 160, 70),  // mediterran
        rgb::rgb(90, 150, 60),   // temperate
        rgb::rgb(120, 140, 100), // tundra
        rgb::rgb(130, 125, 115), // rocky
        rgb::rgb(235, 240, 250), // arctic, also the snow
    };
    std::vector<pak_node_t> lists;
    lists.push_back(single(square_image(texture(rgb::rgb(40, 90, 160), 0))));
    for (int c = 0; c < 7; c++) lists.push_back(single(square_image(texture(climates[c], c + 1))));
    return ground("ClimateTexture", std::move(lists));
}

pak_node_t light_texture() {
    std::vector<pak_node_t> lists;
    for (int s = 0; s < SLOPES; s++) {
        pak_raster_t r(W, W);
        const int front = 16 * pak_draw_t::face_light(s, true) / 100;
        const int back = 16 * pak_draw_t::face_light(s, false) / 100;
        pak_draw_t::sloped_tile(r, W, s, LEVEL, pak_draw_t::grey5(front < 1 ? 1 : front),
                                pak_draw_t::grey5(back < 1 ? 1 : back));
        lists.push_back(single(tile_image(r)));
    }
    return ground("LightTexture", std::move(lists));
}

pak_node_t transitions(const char* name, size_t double_count, int sharpness) {
    std::vector<pak_node_t> lists;
    for (int s : SINGLE_MASKS) lists.push_back(single(square_image(mask(s, 1, sharpness))));
    for (size_t i = 0; i < double_count; i++) {
        const int s = i + 1 == double_count ? 80 : DOUBLE_MASKS[i];
        lists.push_back(single(square_image(mask(s, 2, sharpness))));
    }
    return ground(name, std::move(lists));
}

pak_node_t water() {
    std::vector<pak_node_t> lists;
    for (int depth = 0; depth < WATER_LISTS; depth++) {
        std::vector<pak_node_t> stages;
        const PIXVAL base = pak_draw_t::shade(rgb::rgb(50, 110, 190), 100 - 12 * depth);
        for (int stage = 0; stage < WATER_STAGES; stage++) {
            pak_raster_t r(W, W);
            pak_draw_t::flat_diamond(r, W, base);
            // Wave crests moving by a quarter of their spacing each stage.
            for (int y = W / 2; y < W; y++) {
                for (int x = 0; x < W; x++) {
                    if (r.is_transparent(x, y)) continue;
                    if ((x + 2 * y + stage * 4) % 16 < 2) r.set(x, y, pak_draw_t::shade(base, 125));
                }
            }
            stages.push_back(tile_image(r));
        }
        lists.push_back(image_writer_t::image_list(std::move(stages)));
    }
    return ground("Water", std::move(lists));
}

void fill_quad(pak_raster_t& r, const int xs[4], const int ys[4], PIXVAL c) {
    pak_draw_t::fill_triangle(r, xs[0], ys[0], xs[1], ys[1], xs[2], ys[2], c);
    pak_draw_t::fill_triangle(r, xs[0], ys[0], xs[2], ys[2], xs[3], ys[3], c);
}

// A wall on the west (north = false) or north edge, rising h1 levels at its first end and
// h2 at its second (negative: reaching below the edge).
pak_node_t wall(bool north, int h1, int h2, PIXVAL c) {
    if (h1 == 0 && h2 == 0) return single(tile_image(pak_raster_t()));
    pak_raster_t r(W, W + 2 * LEVEL);
    const int top = 2 * LEVEL; // the raster reaches 2 levels above the tile box
    int x1 = 0, y1 = top + 3 * W / 4, x2 = W / 2, y2 = top + W / 2;
    if (north) {
        x1 = W / 2;
        y1 = top + W / 2;
        x2 = W - 1;
        y2 = top + 3 * W / 4;
    }
    const int xs[4] = {x1, x2, x2, x1};
    const int ys[4] = {y1 + (h1 < 0 ? LEVEL : 0), y2 + (h2 < 0 ? LEVEL : 0), y2 - h2 * LEVEL,
                       y1 - h1 * LEVEL};
    fill_quad(r, xs, ys, pak_draw_t::shade(c, north ? 80 : 110));
    pak_draw_t::line(r, xs[2], ys[2], xs[3], ys[3], pak_draw_t::shade(c, 140));
    return single(image_writer_t::image(r, 0, sint16(-top)));
}

pak_node_t walls(const char* name, PIXVAL c) {
    std::vector<pak_node_t> lists;
    for (int edge = 0; edge < 2; edge++) {
        for (int i = 0; i < 9; i++) lists.push_back(wall(edge == 1, i % 3, i / 3, c));
        lists.push_back(wall(edge == 1, -1, 1, c));
        lists.push_back(wall(edge == 1, 1, -1, c));
    }
    for (int edge = 0; edge < 2; edge++) {
        lists.push_back(wall(edge == 1, 1, 1, c));
        lists.push_back(wall(edge == 1, 2, 2, c));
    }
    return ground(name, std::move(lists));
}

void fence_along(pak_raster_t& r, int x1, int y1, int x2, int y2, PIXVAL c) {
    const int rail = W / 8;
    pak_draw_t::line(r, x1, y1 - rail, x2, y2 - rail, c);
    pak_draw_t::line(r, x1, y1 - 2 * rail, x2, y2 - 2 * rail, c);
    for (int i = 0; i <= 4; i++) {
        const int x = x1 + (x2 - x1) * i / 4, y = y1 + (y2 - y1) * i / 4;
        pak_draw_t::line(r, x, y, x, y - 2 * rail - 1, pak_draw_t::shade(c, 70));
    }
}

pak_node_t fences() {
    std::vector<pak_node_t> lists;
    for (int kind = 0; kind < 2; kind++) {
        const PIXVAL c = kind ? rgb::rgb(150, 150, 150) : rgb::rgb(150, 110, 60);
        for (int edges = 1; edges <= 3; edges++) {
            pak_raster_t r(W, W);
            if (edges & 1) fence_along(r, 0, 3 * W / 4, W / 2, W / 2, c);
            if (edges & 2) fence_along(r, W / 2, W / 2, W - 1, 3 * W / 4, c);
            lists.push_back(single(tile_image(r)));
        }
    }
    return ground("Fence", std::move(lists));
}

// Lines along the given edges of the tile of a slope; edges are corner index pairs of
// pak_draw_t::tile_corners.
pak_node_t edge_lines(int slope, std::initializer_list<std::pair<int, int>> edges, PIXVAL c) {
    int xs[4], ys[4];
    pak_draw_t::tile_corners(W, slope, LEVEL, xs, ys);
    pak_raster_t r(W, W);
    for (auto [a, b] : edges) pak_draw_t::line(r, xs[a], ys[a], xs[b], ys[b], c);
    return single(tile_image(r));
}

pak_node_t marker() {
    std::vector<pak_node_t> lists;
    const PIXVAL c = rgb::rgb(250, 220, 40);
    // Front half by sw + 3 se + 9 ne, then back half by sw + 3 ne + 9 nw.
    for (int i = 0; i < 27; i++) lists.push_back(edge_lines(i, {{0, 1}, {1, 2}}, c));
    for (int i = 0; i < 27; i++) {
        const int s = (i % 3) + 9 * ((i / 3) % 3) + 27 * (i / 9);
        lists.push_back(edge_lines(s, {{0, 3}, {3, 2}}, c));
    }
    return ground("Marker", std::move(lists));
}

pak_node_t borders() {
    std::vector<pak_node_t> lists;
    for (int i = 0; i < 27; i++) {
        const int s = (i % 3) + 9 * ((i / 3) % 3) + 27 * (i / 9);
        lists.push_back(edge_lines(s, {{0, 3}, {3, 2}}, rgb::rgb(30, 40, 30)));
    }
    return ground("Borders", std::move(lists));
}

pak_node_t shore() {
    std::vector<pak_node_t> lists;
    for (int s = 0; s < SLOPES; s++) {
        std::vector<pak_node_t> images;
        for (int snow = 0; snow < 2; snow++) {
            pak_raster_t tile(W, W), r(W, W);
            pak_draw_t::sloped_tile(tile, W, s, LEVEL, 0, 0);
            const PIXVAL sand = snow ? rgb::rgb(240, 240, 245) : rgb::rgb(225, 205, 140);
            for (int y = 0; y < W; y++) {
                for (int x = 0; x < W; x++) {
                    if (!tile.is_transparent(x, y) && speckle(x, y, s) > 5) r.set(x, y, sand);
                }
            }
            images.push_back(tile_image(r));
        }
        lists.push_back(image_writer_t::image_list(std::move(images)));
    }
    return ground("Shore", std::move(lists));
}

} // namespace

bool write_demo_grounds(const demo_pakset_t& set) {
    const std::pair<const char*, std::function<pak_node_t()>> grounds[] = {
        {"Outside", outside},
        {"ClimateTexture", climate_texture},
        {"LightTexture", light_texture},
        {"SlopeTrans", [] { return transitions("SlopeTrans", 11, 3); }},
        {"ShoreTrans", [] { return transitions("ShoreTrans", 8, 5); }},
        {"Water", water},
        {"Basement", [] { return walls("Basement", rgb::rgb(140, 140, 135)); }},
        {"Slopes", [] { return walls("Slopes", rgb::rgb(120, 90, 60)); }},
        {"Fence", fences},
        {"Marker", marker},
        {"Borders", borders},
        {"Shore", shore},
    };
    for (const auto& [name, make] : grounds) {
        std::vector<pak_node_t> objects;
        objects.push_back(make());
        if (!set.write_pak(std::string("ground.") + name + ".pak", std::move(objects))) return false;
    }
    return true;
}
