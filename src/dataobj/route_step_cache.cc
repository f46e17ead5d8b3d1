/*
 * Records per map square what a search would otherwise ask the driver and the ground: passability,
 * directions, neighbours and step costs. fill binds the records to one world, driver and speed and
 * reads the squares holding a way of the driver's type, while refresh rereads a rectangle of them.
 * Both go through read_square, which relies on the values fill stored. serves tells whether the
 * records match a search's world, driver, speed and map size.
 */
#include "dataobj/route_step_cache.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>

#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/test_driver.h"
#include "dataobj/tile_span.h"
#include "jorworld.h"

namespace {

constexpr size_t large_page = (size_t)1 << 21;

} // namespace

route_step_cache_t::~route_step_cache_t() {
    clear();
}

void route_step_cache_t::clear() {
    free(squares);
    squares = nullptr;
    square_count = square_bytes = 0;
    grounds.clear();
    grounds.shrink_to_fit();
    world = nullptr;
    tdriver = nullptr;
    width = height = 0;
}

void route_step_cache_t::fill(karte_t* welt, test_driver_t* driver, sint32 max_speed) {
    clear();
    if (!welt || !driver) return;
    world = welt;
    tdriver = driver;
    speed = max_speed;
    width = welt->get_size().x;
    height = welt->get_size().y;
    if (width <= 0 || height <= 0) return;
    square_count = (size_t)width * (size_t)height;
    // Whole large pages, so that the system may back the records with them.
    square_bytes = (square_count * sizeof(square_t) + large_page - 1) / large_page * large_page;
    // aligned_alloc wants a size that is a multiple of the alignment, which the rounding ensures:
    // 3,000,000 bytes become 4,194,304.
    squares = static_cast<square_t*>(aligned_alloc(large_page, square_bytes));
    if (!squares) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    madvise(squares, square_bytes, MADV_HUGEPAGE);
#endif
    // Squares without such a way are not read below, so their zero flags must already say "not
    // kept".
    memset(static_cast<void*>(squares), 0, square_bytes);
    grounds.resize(square_count);
    const waytype_t wt = driver->get_waytype();
    for (const weg_t* w : weg_t::get_alle_wege()) {
        if (w->get_waytype() != wt) continue;
        const koord k = w->get_pos().get_2d();
        if (k.x >= 0 && k.y >= 0 && k.x < width && k.y < height) read_square(k.x, k.y);
    }
}

bool route_step_cache_t::serves(const karte_t* welt, const test_driver_t* driver, sint32 max_speed) const {
    return welt == world && driver == tdriver && max_speed == speed && square_count > 0 &&
           welt->get_size().x == width && welt->get_size().y == height;
}

// Does nothing before a fill; a square whose way is gone loses its record.
void route_step_cache_t::refresh(koord a, koord b, sint16 margin) {
    if (!squares) return;
    const auto [x0, y0, x1, y1] = tile_span_t::around(a, b, margin, width, height);
    for (sint32 y = y0; y <= y1; y++)
        for (sint32 x = x0; x <= x1; x++) read_square(x, y);
}

void route_step_cache_t::read_square(sint32 x, sint32 y) {
    const size_t i = (size_t)y * (size_t)width + (size_t)x;
    // Emptied first, so that each early return leaves the square without a record instead of a
    // stale one.
    squares[i] = square_t();
    grounds[i] = nullptr;
    const koord k((sint16)x, (sint16)y);
    const grund_t* gr = world->lookup_kartenboden(k);
    const waytype_t wt = tdriver->get_waytype();
    const weg_t* w = gr ? gr->get_weg(wt) : nullptr;
    if (!w) return;
    square_t r;
    r.z = gr->get_pos().z;
    const bool passable = tdriver->check_next_tile(gr);
    r.flags = (uint8)(square_t::kept | (passable ? square_t::passable : 0));
    r.ribi = tdriver->get_ribi(gr);
    for (int n = 0; n < 4; n++) {
        // One bit per direction: n = 2 gives 4, and cost_in[2] belongs to that bit.
        const ribi_t::ribi d = (ribi_t::ribi)(1 << n);
        grund_t* to = nullptr;
        if (gr->get_neighbour(to, wt, d)) {
            if (to->ist_karten_boden() && to->get_pos().get_2d() == k + koord(d)) {
                r.neighbour |= d;
            } else {
                // The neighbour is not the ground-level square next to this one, so its position
                // cannot be derived from k and d.
                r.other |= d;
            }
        }
        if (w->get_ribi_maske() && w->get_ribi() == ribi_t::reverse_single(d)) r.sign_bars |= d;
        // Asked as the search asks, of the square entered by a step in d.
        const int cost = passable ? tdriver->get_cost(gr, w, speed, d) : 0;
        // Costs are kept in one byte: 255 fits, 256 drops the whole square.
        if (cost < 0 || cost > 0xFF) return; // beyond the record: the search reads the map
        r.cost_in[n] = (uint8)cost;
        r.vmove_in[n] = gr->get_vmove(d);
    }
    squares[i] = r;
    grounds[i] = gr;
}
