// The demo set's bridges (road, rail and power line) and tunnels (road and rail): decks with
// railings, ramps and starts for every slope, pillars, and stone portals for the four slopes.
#include "demo/demo_pakset.h"
#include "demo/infra_draw.h"
#include "pakwriter/bridge_writer.h"
#include "pakwriter/image_writer.h"
#include "pakwriter/pak_draw.h"

namespace {

constexpr int W = demo_pakset_t::TILE_WIDTH;
using rgb = pak_raster_t;

// Slopes of the start pieces (N, S, O, W) and of the ramps (N, S, O, W), single then double.
const int START_SLOPES[2][4] = {{4, 36, 28, 12}, {8, 72, 56, 24}};
const int RAMP_SLOPES[2][4] = {{36, 4, 12, 28}, {72, 8, 24, 56}};

// A piece drawn into a raster 32 pixels taller than the tile (the tile at its bottom).
pak_node_t tall(const pak_raster_t& tile) {
    pak_raster_t r(W, W + 32);
    for (int y = 0; y < W; y++) {
        for (int x = 0; x < W; x++) r.set(x, y + 32, tile.get(x, y));
    }
    pak_draw_t::outline(r, infra_draw_t::OUTLINE);
    return image_writer_t::image(r, 0, -32);
}

void deck(pak_raster_t& r, int slope, int ribi, PIXVAL deck_colour, PIXVAL rail_colour, bool front) {
    if (!front) {
        infra_draw_t::band(r, slope, ribi, 0.5, 0, deck_colour);
        infra_draw_t::band(r, slope, ribi, 0.5, -3, pak_draw_t::shade(deck_colour, 60));
        infra_draw_t::band(r, slope, ribi, 0.5, 0, deck_colour);
        return;
    }
    // The railing on the near side, a line of posts and a top rail.
    const bool ns = (ribi & 5) != 0;
    const double a0 = ns ? 0.75 : 0.0, b0 = ns ? 0.0 : 0.75, a1 = ns ? 0.75 : 1.0, b1 = ns ? 1.0 : 0.75;
    infra_draw_t::wire(r, slope, a0, b0, a1, b1, 6, rail_colour);
    for (int i = 0; i <= 4; i++) {
        const double t = i / 4.0;
        const infra_draw_t::point_t p = infra_draw_t::at(W, slope, a0 + (a1 - a0) * t, b0 + (b1 - b0) * t);
        pak_draw_t::line(r, p.x, p.y, p.x, p.y - 6, rail_colour);
    }
}

pak_node_t piece(int img, bool front, PIXVAL deck_colour, PIXVAL rail_colour, bool snow) {
    const PIXVAL d = snow ? infra_draw_t::snowy(deck_colour) : deck_colour;
    const int base = img % 12;
    const bool doubled = img >= 12;
    pak_raster_t tile(W, W);
    if (base <= 1) {
        deck(tile, 0, base == 0 ? 5 : 10, d, rail_colour, front);
    } else if (base <= 5) {
        const int slope = START_SLOPES[doubled][base - 2];
        deck(tile, slope, infra_draw_t::slope_ribi(slope), d, rail_colour, front);
    } else if (base <= 9) {
        const int slope = RAMP_SLOPES[doubled][base - 6];
        deck(tile, slope, infra_draw_t::slope_ribi(slope), d, rail_colour, front);
    } else if (!front) {
        // Pillars reach down one or two levels below the deck.
        const infra_draw_t::point_t p = infra_draw_t::at(W, 0, 0.5, 0.5);
        const int depth = doubled ? 32 : 16;
        pak_draw_t::fill_rect(tile, p.x - 3, p.y, 6, depth, pak_draw_t::shade(deck_colour, 75));
        pak_draw_t::fill_rect(tile, p.x - 3, p.y, 2, depth, pak_draw_t::shade(deck_colour, 110));
        pak_raster_t r(W, W + 32);
        for (int y = 0; y < W; y++) {
            for (int x = 0; x < W; x++) r.set(x, y, tile.get(x, y));
        }
        pak_draw_t::outline(r, infra_draw_t::OUTLINE);
        return image_writer_t::image(r, 0, 0);
    }
    return tall(tile);
}

pak_node_t pieces(bool front, PIXVAL deck_colour, PIXVAL rail_colour, bool snow) {
    std::vector<pak_node_t> images;
    for (int img = 0; img < 24; img++) images.push_back(piece(img, front, deck_colour, rail_colour, snow));
    return image_writer_t::image_list(std::move(images));
}

pak_node_t bridge(const char* name, uint8 wtyp, uint16 topspeed, sint32 price, uint8 pillars,
                  uint8 max_length, PIXVAL deck_colour, PIXVAL rail_colour) {
    bridge_writer_t::bridge_t b;
    b.name = name;
    b.copyright = demo_pakset_t::COPYRIGHT;
    b.topspeed = topspeed;
    b.price = price;
    b.maintenance = price / 40;
    b.wtyp = wtyp;
    b.pillars_every = pillars;
    b.max_length = max_length;
    b.max_height = pillars ? 4 : 0;
    b.intro = 1850 * 12;
    b.retire = 2999 * 12;
    b.number_of_seasons = 1;
    b.background = pieces(false, deck_colour, rail_colour, false);
    b.foreground = pieces(true, deck_colour, rail_colour, false);
    b.snow_background = pieces(false, deck_colour, rail_colour, true);
    b.snow_foreground = pieces(true, deck_colour, rail_colour, true);
    b.cursor_images = infra_draw_t::cursor_images(deck_colour, rail_colour);
    return bridge_writer_t::bridge(std::move(b));
}

// Portal for slope index k (0 south, 1 north, 2 west, 3 east): back = the dark opening,
// front = the stone frame around it.
pak_node_t portal(int k, bool front, PIXVAL stone) {
    static const int slopes[4] = {36, 4, 12, 28};
    const int slope = slopes[k];
    pak_raster_t tile(W, W);
    // The opening faces the low side of the slope; its centre is the low edge's midpoint.
    static const double edge_a[4] = {0.5, 0.5, 0.0, 1.0}, edge_b[4] = {0.0, 1.0, 0.5, 0.5};
    const infra_draw_t::point_t p = infra_draw_t::at(W, slope, edge_a[k] * 0.6 + 0.2, edge_b[k] * 0.6 + 0.2);
    if (!front) {
        pak_draw_t::fill_circle(tile, p.x, p.y - 10, 10, rgb::rgb(15, 15, 20));
        pak_draw_t::fill_rect(tile, p.x - 10, p.y - 10, 21, 10, rgb::rgb(15, 15, 20));
    } else {
        pak_draw_t::fill_rect(tile, p.x - 14, p.y - 24, 28, 4, stone);
        pak_draw_t::fill_rect(tile, p.x - 14, p.y - 20, 4, 20, stone);
        pak_draw_t::fill_rect(tile, p.x + 10, p.y - 20, 4, 20, pak_draw_t::shade(stone, 70));
    }
    return tall(tile);
}

pak_node_t portals(bool front, PIXVAL stone) {
    std::vector<pak_node_t> images;
    for (int k = 0; k < 4; k++) images.push_back(portal(k, front, stone));
    return image_writer_t::image_list(std::move(images));
}

pak_node_t tunnel(const char* name, uint8 wtyp, sint32 topspeed, const char* way, PIXVAL stone) {
    bridge_writer_t::tunnel_t t;
    t.name = name;
    t.copyright = demo_pakset_t::COPYRIGHT;
    t.topspeed = topspeed;
    t.price = 150000;
    t.maintenance = 400;
    t.wtyp = wtyp;
    t.intro = 1850 * 12;
    t.retire = 2999 * 12;
    t.background = portals(false, stone);
    t.foreground = portals(true, stone);
    t.cursor_images = infra_draw_t::cursor_images(stone, rgb::rgb(15, 15, 20));
    t.way_name = way;
    return bridge_writer_t::tunnel(std::move(t));
}

} // namespace

bool write_demo_bridges(const demo_pakset_t& set) {
    std::vector<pak_node_t> nodes;
    nodes.push_back(
        bridge("road_bridge", 1, 80, 40000, 2, 0, rgb::rgb(120, 120, 125), rgb::rgb(230, 230, 230)));
    nodes.push_back(bridge("rail_bridge", 2, 160, 70000, 3, 0, rgb::rgb(150, 70, 50), rgb::rgb(60, 60, 70)));
    nodes.push_back(
        bridge("powerline_bridge", 128, 1, 10000, 0, 8, rgb::rgb(120, 100, 60), rgb::rgb(30, 30, 30)));
    nodes.push_back(tunnel("road_tunnel", 1, 80, "road", rgb::rgb(160, 150, 130)));
    nodes.push_back(tunnel("rail_tunnel", 2, 160, "rail", rgb::rgb(130, 120, 110)));
    return set.write_pak("bridges.pak", std::move(nodes));
}
