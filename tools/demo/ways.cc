// The demo set's ways: road, city road, dirt road, elevated road, rail, tram, canal, river,
// monorail, maglev, narrow gauge, runway, taxiway and power line, each with flat, slope and
// diagonal images (switches for the track kinds, snow for road, city road and rail), and two
// overhead lines for rail.
#include "demo/demo_pakset.h"
#include "demo/infra_draw.h"
#include "pakwriter/image_writer.h"
#include "pakwriter/pak_draw.h"
#include "pakwriter/skin_writer.h"
#include "pakwriter/way_writer.h"

namespace {

constexpr int W = demo_pakset_t::TILE_WIDTH;
using rgb = pak_raster_t;

// How a kind of way looks: its bed, its rails or marks, its width and height above ground.
struct look_t {
    PIXVAL bed, detail;
    double width;
    // Pixels above the ground (elevated ways) and whether rails (two lines) or a centre line.
    int z;
    bool rails, centre_line, pylons;
    // Pale pavements along both sides of the bed, as town streets have.
    bool pavements = false;
};

constexpr PIXVAL PAVEMENT = pak_raster_t::rgb(190, 185, 175);

void draw_way(pak_raster_t& r, int slope, int ribi, const look_t& l, bool snow, bool diagonal) {
    const PIXVAL bed = snow ? infra_draw_t::snowy(l.bed) : l.bed;
    const PIXVAL dark = pak_draw_t::shade(bed, 60);
    if (l.pylons) {
        // A power line: a mast at the centre and wires towards each direction.
        infra_draw_t::post(r, slope, 0.5, 0.5, 28, 3, l.bed);
        for (int d = 1; d <= 8; d <<= 1) {
            if (!(ribi & d)) continue;
            double da, db;
            infra_draw_t::direction(d, da, db);
            infra_draw_t::wire(r, slope, 0.5, 0.5, 0.5 + da, 0.5 + db, 26, l.detail);
            infra_draw_t::wire(r, slope, 0.5, 0.5, 0.5 + da, 0.5 + db, 22, l.detail);
        }
        return;
    }
    if (l.z > 0) {
        // Elevated: a support under the centre.
        infra_draw_t::post(r, slope, 0.5, 0.5, l.z, 4, pak_draw_t::shade(l.bed, 70));
    }
    if (diagonal) {
        // Bends 3, 6, 9, 12 run across a corner between two edge midpoints.
        double a0, b0, a1, b1;
        const int first = ribi & 3 ? (ribi & 1 ? 1 : 2) : 4;
        const int second = ribi & ~first;
        infra_draw_t::direction(first, a0, b0);
        infra_draw_t::direction(second, a1, b1);
        if (l.pavements) {
            const PIXVAL side = snow ? infra_draw_t::snowy(PAVEMENT) : PAVEMENT;
            infra_draw_t::strip(r, slope, 0.5 + a0, 0.5 + b0, 0.5 + a1, 0.5 + b1, l.width * 1.35, l.z, side);
        }
        infra_draw_t::strip(r, slope, 0.5 + a0, 0.5 + b0, 0.5 + a1, 0.5 + b1, l.width, l.z, bed);
        if (l.rails || l.centre_line) {
            infra_draw_t::strip(r, slope, 0.5 + a0, 0.5 + b0, 0.5 + a1, 0.5 + b1, l.width / 5, l.z, l.detail);
        }
        return;
    }
    if (l.pavements)
        infra_draw_t::band(r, slope, ribi, l.width * 1.35, l.z,
                           snow ? infra_draw_t::snowy(PAVEMENT) : PAVEMENT);
    infra_draw_t::band(r, slope, ribi, l.width, l.z, bed);
    if (l.rails) {
        infra_draw_t::band(r, slope, ribi, l.width * 0.55, l.z, l.detail);
        infra_draw_t::band(r, slope, ribi, l.width * 0.35, l.z, dark);
    } else if (l.centre_line) {
        infra_draw_t::band(r, slope, ribi, l.width / 8, l.z, l.detail);
    }
}

pak_node_t flat_list(const look_t& l, bool snow, bool switches) {
    std::vector<pak_node_t> images;
    for (int ribi = 0; ribi < 16; ribi++) {
        pak_raster_t r(W, W);
        if (ribi != 0) draw_way(r, 0, ribi, l, snow, false);
        images.push_back(infra_draw_t::finish(r));
    }
    if (switches) {
        // Junctions 7, 11, 13, 14, 15 in two positions: a marker shows the open branch.
        for (int position = 0; position < 2; position++) {
            for (int ribi : {7, 11, 13, 14, 15}) {
                pak_raster_t r(W, W);
                draw_way(r, 0, ribi, l, snow, false);
                const int branch = position == 0 ? (ribi & 5) : (ribi & 10);
                infra_draw_t::band(r, 0, branch ? branch : ribi, l.width / 6, l.z + 1,
                                   rgb::rgb(250, 220, 60));
                images.push_back(infra_draw_t::finish(r));
            }
        }
    }
    return image_writer_t::image_list(std::move(images));
}

pak_node_t slope_list(const look_t& l, bool snow) {
    std::vector<pak_node_t> images;
    for (int slope : {4, 12, 28, 36, 8, 24, 56, 72}) {
        pak_raster_t r(W, W + 2 * 16);
        // The raster grows upwards for the double slopes; draw with the tile at its bottom.
        pak_raster_t tile(W, W);
        draw_way(tile, slope, infra_draw_t::slope_ribi(slope), l, snow, false);
        for (int y = 0; y < W; y++) {
            for (int x = 0; x < W; x++) r.set(x, y + 32, tile.get(x, y));
        }
        pak_draw_t::outline(r, infra_draw_t::OUTLINE);
        images.push_back(image_writer_t::image(r, 0, -32));
    }
    return image_writer_t::image_list(std::move(images));
}

pak_node_t diagonal_list(const look_t& l, bool snow) {
    std::vector<pak_node_t> images;
    for (int ribi : {3, 6, 9, 12}) {
        pak_raster_t r(W, W);
        draw_way(r, 0, ribi, l, snow, true);
        images.push_back(infra_draw_t::finish(r));
    }
    return image_writer_t::image_list(std::move(images));
}

struct demo_way_t {
    const char* name;
    uint8 wtyp, styp;
    sint32 topspeed, price, maintenance;
    uint32 max_weight;
    look_t look;
    bool switches, snow;
};

pak_node_t way_node(const demo_way_t& d) {
    way_writer_t::way_t w;
    w.name = d.name;
    w.copyright = demo_pakset_t::COPYRIGHT;
    w.price = d.price;
    w.maintenance = d.maintenance;
    w.topspeed = d.topspeed;
    w.max_weight = d.max_weight;
    w.wtyp = d.wtyp;
    w.styp = d.styp;
    w.intro = 1800 * 12;
    w.retire = 2999 * 12;
    w.number_of_seasons = d.snow ? 1 : 0;
    w.draw_as_obj = d.look.z > 0 || d.look.pylons ? 1 : 0;
    w.images.push_back(flat_list(d.look, false, d.switches));
    w.images.push_back(slope_list(d.look, false));
    w.images.push_back(diagonal_list(d.look, false));
    w.images.push_back(skin_writer_t::cursor(d.name, demo_pakset_t::COPYRIGHT,
                                             infra_draw_t::cursor_images(d.look.bed, d.look.detail)));
    if (d.snow) {
        w.images.push_back(flat_list(d.look, true, d.switches));
        w.images.push_back(slope_list(d.look, true));
        w.images.push_back(diagonal_list(d.look, true));
    }
    return way_writer_t::way(std::move(w));
}

// Overhead wires: back images carry the masts, front images the wire above the track.
pak_node_t wire_list(bool front, bool slopes) {
    std::vector<pak_node_t> images;
    const PIXVAL mast = rgb::rgb(110, 110, 120), wire_colour = rgb::rgb(40, 40, 40);
    const std::vector<int> keys = slopes ? std::vector<int>{4, 12, 28, 36} : std::vector<int>{};
    const int count = slopes ? 4 : 16;
    for (int i = 0; i < count; i++) {
        const int slope = slopes ? keys[i] : 0;
        const int ribi = slopes ? infra_draw_t::slope_ribi(slope) : i;
        pak_raster_t r(W, W + 32);
        pak_raster_t tile(W, W);
        if (ribi != 0) {
            if (front) {
                for (int d = 1; d <= 8; d <<= 1) {
                    if (!(ribi & d)) continue;
                    double da, db;
                    infra_draw_t::direction(d, da, db);
                    infra_draw_t::wire(tile, slope, 0.5, 0.5, 0.5 + da, 0.5 + db, 24, wire_colour);
                }
            } else {
                infra_draw_t::post(tile, slope, 0.25, 0.25, 26, 2, mast);
            }
        }
        for (int y = 0; y < W; y++) {
            for (int x = 0; x < W; x++) r.set(x, y + 32, tile.get(x, y));
        }
        pak_draw_t::outline(r, infra_draw_t::OUTLINE);
        images.push_back(image_writer_t::image(r, 0, -32));
    }
    return image_writer_t::image_list(std::move(images));
}

pak_node_t diagonal_wires(bool front) {
    std::vector<pak_node_t> images;
    for (int ribi : {3, 6, 9, 12}) {
        pak_raster_t r(W, W);
        if (front) {
            const int first = ribi & 3 ? (ribi & 1 ? 1 : 2) : 4;
            double a0, b0, a1, b1;
            infra_draw_t::direction(first, a0, b0);
            infra_draw_t::direction(ribi & ~first, a1, b1);
            infra_draw_t::wire(r, 0, 0.5 + a0, 0.5 + b0, 0.5 + a1, 0.5 + b1, 24, rgb::rgb(40, 40, 40));
        } else {
            infra_draw_t::post(r, 0, 0.5, 0.5, 26, 2, rgb::rgb(110, 110, 120));
        }
        images.push_back(infra_draw_t::finish(r));
    }
    return image_writer_t::image_list(std::move(images));
}

pak_node_t overhead_line(const char* name, sint32 topspeed, uint16 intro_year) {
    way_writer_t::way_obj_t o;
    o.name = name;
    o.copyright = demo_pakset_t::COPYRIGHT;
    o.price = 8000;
    o.maintenance = 40;
    o.topspeed = topspeed;
    o.intro = intro_year * 12;
    o.retire = 2999 * 12;
    o.wtyp = 2;
    o.own_wtyp = 4;
    o.images.push_back(wire_list(true, false));
    o.images.push_back(wire_list(false, false));
    o.images.push_back(wire_list(true, true));
    o.images.push_back(wire_list(false, true));
    o.images.push_back(diagonal_wires(true));
    o.images.push_back(diagonal_wires(false));
    o.images.push_back(
        skin_writer_t::cursor(name, demo_pakset_t::COPYRIGHT,
                              infra_draw_t::cursor_images(rgb::rgb(110, 110, 120), rgb::rgb(250, 220, 60))));
    return way_writer_t::way_obj(std::move(o));
}

} // namespace

// The elevated road of the way tool's height offset and elevated preview: a road bed on a
// deck 16 pixels above the ground.
pak_node_t elevated_road() {
    const look_t look{rgb::rgb(95, 95, 100), rgb::rgb(240, 240, 240), 0.42, 16, false, true, false};
    return way_node({"elevated_road", 1, 1, 80, 40000, 600, 60, look, false, false});
}

bool write_demo_ways(const demo_pakset_t& set) {
    const PIXVAL white = rgb::rgb(240, 240, 240), steel = rgb::rgb(70, 70, 80);
    // Road upkeep (a base month; four times that a month at the default month length) stays
    // near a stop's 3$ a month: 1$ a tile for the dirt road and 3$ for the paved road, so that a
    // truck line of a few dozen new tiles earns its road from one mine's coal.
    const demo_way_t ways[] = {
        {"road",
         1,
         0,
         80,
         12000,
         75,
         60,
         {rgb::rgb(90, 90, 95), white, 0.42, 0, false, true, false},
         false,
         true},
        // The street towns build: paved, with pavements, as slow as the dirt road, dearer to
        // build and to keep (2$ a tile a month).
        {"city_road",
         1,
         0,
         50,
         10000,
         50,
         60,
         {rgb::rgb(105, 105, 110), rgb::rgb(225, 225, 225), 0.36, 0, false, false, false, true},
         false,
         true},
        {"dirt_road",
         1,
         0,
         50,
         6000,
         25,
         30,
         {rgb::rgb(150, 115, 70), rgb::rgb(120, 90, 50), 0.36, 0, false, false, false},
         false,
         false},
        {"rail",
         2,
         0,
         160,
         20000,
         500,
         200,
         {rgb::rgb(140, 110, 80), steel, 0.34, 0, true, false, false},
         true,
         true},
        {"tram_track",
         7,
         0,
         60,
         15000,
         400,
         50,
         {rgb::rgb(150, 150, 140), steel, 0.30, 0, true, false, false},
         true,
         false},
        {"canal",
         3,
         0,
         15,
         30000,
         200,
         999,
         {rgb::rgb(50, 110, 200), rgb::rgb(120, 170, 230), 0.55, 0, false, true, false},
         false,
         false},
        // A natural river: a wide blue bed without marks, faster than the canal so that the
        // canal stays the default water way.
        {"River",
         3,
         255,
         20,
         0,
         0,
         999,
         {rgb::rgb(60, 120, 190), rgb::rgb(60, 120, 190), 0.70, 0, false, false, false},
         false,
         false},
        {"monorail",
         5,
         1,
         200,
         40000,
         700,
         100,
         {rgb::rgb(150, 80, 180), rgb::rgb(220, 180, 240), 0.18, 16, false, true, false},
         true,
         false},
        {"maglev",
         6,
         1,
         400,
         60000,
         900,
         100,
         {rgb::rgb(40, 170, 170), rgb::rgb(200, 250, 250), 0.22, 16, false, true, false},
         true,
         false},
        {"narrowgauge",
         8,
         0,
         80,
         12000,
         300,
         100,
         {rgb::rgb(170, 140, 90), steel, 0.26, 0, true, false, false},
         true,
         false},
        {"runway",
         16,
         1,
         900,
         80000,
         800,
         999,
         {rgb::rgb(60, 60, 65), white, 0.60, 0, false, true, false},
         false,
         false},
        {"taxiway",
         16,
         0,
         50,
         30000,
         300,
         999,
         {rgb::rgb(75, 75, 80), rgb::rgb(230, 200, 50), 0.45, 0, false, true, false},
         false,
         false},
        {"powerline",
         128,
         0,
         1,
         5000,
         50,
         0,
         {rgb::rgb(120, 100, 60), rgb::rgb(30, 30, 30), 0, 0, false, false, true},
         false,
         false},
    };
    std::vector<pak_node_t> nodes;
    for (const demo_way_t& w : ways) nodes.push_back(way_node(w));
    nodes.push_back(elevated_road());
    if (!set.write_pak("ways.pak", std::move(nodes))) return false;
    std::vector<pak_node_t> wires;
    wires.push_back(overhead_line("overheadline", 160, 1900));
    wires.push_back(overhead_line("overheadline_fast", 300, 1990));
    return set.write_pak("wayobjects.pak", std::move(wires));
}
