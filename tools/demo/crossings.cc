// The demo set's road-over-rail and road-over-canal crossings with open and closed barriers
// (a lifting bridge over the canal), and its signs:
// one-way and choose signs for roads, a traffic light, and block, pre- and choose signals
// for rail.
#include <algorithm>

#include "demo/demo_pakset.h"
#include "demo/infra_draw.h"
#include "pakwriter/crossing_writer.h"
#include "pakwriter/image_writer.h"
#include "pakwriter/pak_draw.h"

namespace {

constexpr int W = demo_pakset_t::TILE_WIDTH;
using rgb = pak_raster_t;

const PIXVAL ROAD = rgb::rgb(90, 90, 95), BALLAST = rgb::rgb(140, 110, 80), STEEL = rgb::rgb(70, 70, 80);
const PIXVAL CANAL = rgb::rgb(50, 110, 200), CANAL_BANK = rgb::rgb(120, 170, 230);
const PIXVAL RED = rgb::rgb(220, 40, 40), GREEN = rgb::rgb(40, 200, 60), AMBER = rgb::rgb(240, 180, 40);

// ns: the rail (or canal) runs north-south. Background: both ways; foreground: the near barrier.
pak_node_t crossing_image(int ns, bool closed, bool front, bool snow, bool canal = false) {
    pak_raster_t r(W, W);
    const int rail = ns ? 5 : 10, road = ns ? 10 : 5;
    const double pa = ns ? 0.15 : 0.85, pb = ns ? 0.85 : 0.15;
    if (!front && canal) {
        infra_draw_t::band(r, 0, rail, 0.55, 0, CANAL_BANK);
        infra_draw_t::band(r, 0, rail, 0.42, 0, CANAL);
        // The road crosses on a bridge deck that lifts while a ship passes.
        if (!closed) infra_draw_t::band(r, 0, road, 0.36, 0, snow ? infra_draw_t::snowy(ROAD) : ROAD);
        infra_draw_t::post(r, 0, 1 - pa, 1 - pb, 14, 2, rgb::rgb(230, 230, 230));
    } else if (!front) {
        infra_draw_t::band(r, 0, road, 0.42, 0, snow ? infra_draw_t::snowy(ROAD) : ROAD);
        infra_draw_t::band(r, 0, rail, 0.34, 0, snow ? infra_draw_t::snowy(BALLAST) : BALLAST);
        infra_draw_t::band(r, 0, rail, 0.19, 0, STEEL);
        infra_draw_t::band(r, 0, rail, 0.12, 0, pak_draw_t::shade(BALLAST, 60));
        infra_draw_t::post(r, 0, 1 - pa, 1 - pb, 14, 2, rgb::rgb(230, 230, 230));
    } else {
        infra_draw_t::post(r, 0, pa, pb, 14, 2, rgb::rgb(230, 230, 230));
        const infra_draw_t::point_t p = infra_draw_t::at(W, 0, pa, pb, 12);
        if (closed) {
            // The arm lies across the road, striped red and white.
            const infra_draw_t::point_t q = infra_draw_t::at(W, 0, ns ? 0.5 : pa, ns ? pb : 0.5, 12);
            pak_draw_t::line(r, p.x, p.y, q.x, q.y, RED);
            pak_draw_t::line(r, p.x, p.y - 1, q.x, q.y - 1, rgb::rgb(240, 240, 240));
        } else {
            pak_draw_t::line(r, p.x, p.y, p.x + 1, p.y - 18, RED);
        }
    }
    return infra_draw_t::finish(r);
}

pak_node_t crossing_list(int ns, bool closed, bool front, bool canal = false) {
    std::vector<pak_node_t> images;
    images.push_back(crossing_image(ns, closed, front, false, canal));
    images.push_back(crossing_image(ns, closed, front, true, canal));
    return image_writer_t::image_list(std::move(images));
}

// Tile point where a sign facing direction k (0 north, 1 south, 2 west, 3 east) stands.
void sign_place(int k, double& a, double& b) {
    static const double as[4] = {0.8, 0.2, 0.2, 0.8}, bs[4] = {0.2, 0.8, 0.2, 0.8};
    a = as[k];
    b = bs[k];
}

// A post with a plate (or a lamp head) of colour c at the place for direction k.
pak_node_t sign_image(int k, PIXVAL c, bool lamp) {
    pak_raster_t r(W, W + 16);
    pak_raster_t tile(W, W);
    double a, b;
    sign_place(k, a, b);
    infra_draw_t::post(tile, 0, a, b, 20, 2, rgb::rgb(120, 120, 120));
    // The owner's colour on the foot of the post.
    const infra_draw_t::point_t foot = infra_draw_t::at(W, 0, a, b, 0);
    pak_draw_t::fill_rect(tile, foot.x - 2, foot.y - 4, 4, 4, pak_raster_t::PLAYER_COLOUR + 4);
    const infra_draw_t::point_t p = infra_draw_t::at(W, 0, a, b, 20);
    if (lamp) {
        pak_draw_t::fill_rect(tile, p.x - 3, p.y - 8, 7, 10, rgb::rgb(30, 30, 30));
        pak_draw_t::fill_circle(tile, p.x, p.y - 4, 2, c);
    } else {
        pak_draw_t::fill_circle(tile, p.x, p.y - 4, 5, c);
        pak_draw_t::fill_rect(tile, p.x - 3, p.y - 5, 7, 2, rgb::rgb(250, 250, 250));
    }
    for (int y = 0; y < W; y++) {
        for (int x = 0; x < W; x++) r.set(x, y + 16, tile.get(x, y));
    }
    pak_draw_t::outline(r, infra_draw_t::OUTLINE);
    return image_writer_t::image(r, 0, -16);
}

// For each state (colour) four images facing north, south, west, east.
pak_node_t sign_images(const std::vector<PIXVAL>& states, bool lamp) {
    std::vector<pak_node_t> images;
    for (PIXVAL c : states) {
        for (int k = 0; k < 4; k++) images.push_back(sign_image(k, c, lamp));
    }
    return image_writer_t::image_list(std::move(images));
}

// The menu icon of a sign, 32 x 32: its post on a light tile, a lamp head with one lamp for
// each state of a signal (a white bar across it for a choose signal), or a round plate for a
// road sign (an arrow on a one-way sign, a white middle with a bar on a speed sign).
pak_raster_t sign_icon(const std::vector<PIXVAL>& states, bool lamp, uint16 flags) {
    pak_raster_t r(32, 32);
    const PIXVAL tile = rgb::rgb(200, 200, 190), ink = rgb::rgb(30, 30, 30), white = rgb::rgb(250, 250, 250);
    pak_draw_t::fill_rect(r, 2, 2, 28, 28, tile);
    pak_draw_t::fill_rect(r, 2, 2, 28, 1, rgb::rgb(240, 240, 235));
    pak_draw_t::fill_rect(r, 15, 14, 3, 15, rgb::rgb(120, 120, 120));
    if (lamp) {
        // Distinct states only: a traffic light lists its phases' colours more than once.
        std::vector<PIXVAL> lamps;
        for (PIXVAL c : states)
            if (std::find(lamps.begin(), lamps.end(), c) == lamps.end()) lamps.push_back(c);
        const int n = (int)lamps.size(), h = 6 * n + 2, top = std::max(3, 14 - h / 2);
        pak_draw_t::fill_rect(r, 11, top, 11, h, ink);
        for (int i = 0; i < n; i++) pak_draw_t::fill_circle(r, 16, top + 4 + 6 * i, 2, lamps[i]);
        if (flags & 2) pak_draw_t::fill_rect(r, 8, top + h, 17, 2, white);
    } else {
        pak_draw_t::fill_circle(r, 16, 11, 8, states.front());
        if (flags & 1) {
            pak_draw_t::fill_rect(r, 10, 10, 9, 3, white);
            pak_draw_t::fill_triangle(r, 19, 7, 23, 11, 19, 15, white);
        } else if (flags & 2) {
            pak_draw_t::fill_triangle(r, 16, 5, 21, 11, 11, 11, white);
            pak_draw_t::fill_triangle(r, 16, 17, 21, 11, 11, 11, white);
        } else {
            pak_draw_t::fill_circle(r, 16, 11, 5, white);
            pak_draw_t::fill_rect(r, 13, 10, 7, 2, ink);
        }
    }
    pak_draw_t::outline(r, infra_draw_t::OUTLINE);
    return r;
}

// The build tool's cursor (the tile mark the ways use) and the sign's own menu icon.
pak_node_t sign_cursor(const std::vector<PIXVAL>& states, bool lamp, uint16 flags) {
    pak_raster_t badge(12, 12);
    pak_draw_t::fill_rect(badge, 1, 1, 6, 6, states.front());
    pak_draw_t::line(badge, 1, 1, 10, 10, rgb::rgb(120, 120, 120));
    pak_draw_t::outline(badge, infra_draw_t::OUTLINE);
    std::vector<pak_node_t> images;
    images.push_back(image_writer_t::image(infra_draw_t::cursor_mark(badge)));
    images.push_back(image_writer_t::image(sign_icon(states, lamp, flags), 0, 0, false));
    return image_writer_t::image_list(std::move(images));
}

pak_node_t sign(const char* name, uint8 wtyp, uint16 flags, uint16 min_speed,
                const std::vector<PIXVAL>& states, bool lamp) {
    crossing_writer_t::roadsign_t s;
    s.name = name;
    s.copyright = demo_pakset_t::COPYRIGHT;
    s.min_speed_kmh = min_speed;
    s.price = 50000;
    s.flags = flags;
    s.offset_left = 14;
    s.wtyp = wtyp;
    s.intro = 1850 * 12;
    s.retire = 2999 * 12;
    s.images = sign_images(states, lamp);
    s.cursor_images = sign_cursor(states, lamp, flags);
    return crossing_writer_t::roadsign(std::move(s));
}

} // namespace

bool write_demo_crossings(const demo_pakset_t& set) {
    std::vector<pak_node_t> nodes;
    crossing_writer_t::crossing_t c;
    c.name = "road_rail_crossing";
    c.copyright = demo_pakset_t::COPYRIGHT;
    c.waytype1 = 1;
    c.waytype2 = 2;
    c.topspeed1 = 80;
    c.topspeed2 = 160;
    c.open_animation_time = 300;
    c.closed_animation_time = 300;
    c.sound = 3;
    c.intro = 1850 * 12;
    c.retire = 2999 * 12;
    for (bool closed : {false, true}) {
        for (bool front : {false, true}) {
            for (int ns = 0; ns < 2; ns++) c.images.push_back(crossing_list(ns, closed, front));
        }
    }
    nodes.push_back(crossing_writer_t::crossing(std::move(c)));

    // Road over canal: ships close it for the road traffic.
    crossing_writer_t::crossing_t k;
    k.name = "road_canal_crossing";
    k.copyright = demo_pakset_t::COPYRIGHT;
    k.waytype1 = 1;
    k.waytype2 = 3;
    k.topspeed1 = 50;
    k.topspeed2 = 15;
    k.open_animation_time = 600;
    k.closed_animation_time = 600;
    k.sound = 3;
    k.intro = 1850 * 12;
    k.retire = 2999 * 12;
    for (bool closed : {false, true}) {
        for (bool front : {false, true}) {
            for (int ns = 0; ns < 2; ns++) k.images.push_back(crossing_list(ns, closed, front, true));
        }
    }
    nodes.push_back(crossing_writer_t::crossing(std::move(k)));

    // Flags: 1 one-way, 2 choose sign, 8 signal, 16 pre-signal.
    nodes.push_back(sign("one_way_sign", 1, 1, 0, {rgb::rgb(40, 90, 200)}, false));
    nodes.push_back(sign("choose_sign", 1, 2, 0, {AMBER}, false));
    nodes.push_back(sign("speed_sign_30", 1, 0, 30, {RED}, false));
    // A traffic light: 8 images for each of the two phases, and no signal flag, or it would be
    // built as a signal that road vehicles and scripts do not take for a light.
    nodes.push_back(sign("traffic_light", 1, 0, 0, {RED, GREEN, GREEN, RED}, true));
    nodes.push_back(sign("rail_signal", 2, 8, 0, {RED, GREEN}, true));
    nodes.push_back(sign("rail_presignal", 2, 8 | 16, 0, {RED, AMBER, GREEN}, true));
    nodes.push_back(sign("rail_choose_signal", 2, 8 | 2, 0, {RED, GREEN}, true));
    return set.write_pak("signs.pak", std::move(nodes));
}
