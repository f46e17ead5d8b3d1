// Terraforming of the world: the terraformer's spreading, checks and application, the plain
// grid-height spreading, and the grid raise, lower and flatten operations of the land tools.
#include <algorithm>

#include "boden/grund.h"
#include "descriptor/ground_desc.h"
#include "jorobj.h"
#include "jortool.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "utils/log.h"

namespace {

// Corner indices of the request arrays: south-west, south-east, north-east, north-west.
enum { SW = 0, SE = 1, NE = 2, NW = 3 };

int max_hdiff() {
    return ground_desc_t::double_grounds ? 2 : 1;
}

// The corner c of a slope as a height step (base-3 digit c).
int slope_corner(slope_t::type s, int c) {
    static const int weight[4] = {1, 3, 9, 27};
    return (s / weight[c]) % 3;
}

sint8 max4(const sint8 h[4]) {
    return std::max(std::max(h[0], h[1]), std::max(h[2], h[3]));
}
sint8 min4(const sint8 h[4]) {
    return std::min(std::min(h[0], h[1]), std::min(h[2], h[3]));
}

// The refusal without a text of its own.
const char* const REFUSED = "";

} // namespace

// ---------------------------------------------------------------- terraformer

void karte_t::terraformer_t::add_node(bool raise, sint16 x, sint16 y, sint8 hsw, sint8 hse, sint8 hne,
                                      sint8 hnw) {
    if (!welt->is_within_limits(x, y)) return;
    node_t test;
    test.x = x;
    test.y = y;
    const sint8 h[4] = {hsw, hse, hne, hnw};
    node_t* pos = std::lower_bound(list.begin(), list.end(), test, node_t::comp);
    if (pos != list.end() && pos->x == x && pos->y == y) {
        for (int i = 0; i < 4; i++) {
            if (raise ? h[i] > pos->h[i] : h[i] < pos->h[i]) {
                pos->h[i] = h[i];
                pos->changed |= (uint8)(actual_flag ^ 3);
                ready = false;
            }
        }
        return;
    }
    for (int i = 0; i < 4; i++) test.h[i] = h[i];
    test.changed = (uint8)(actual_flag ^ 3);
    list.insert_at((uint32)(pos - list.begin()), test);
    ready = false;
}

void karte_t::terraformer_t::add_raise_node(sint16 x, sint16 y, sint8 hsw, sint8 hse, sint8 hne, sint8 hnw) {
    add_node(true, x, y, hsw, hse, hne, hnw);
}

void karte_t::terraformer_t::add_lower_node(sint16 x, sint16 y, sint8 hsw, sint8 hse, sint8 hne, sint8 hnw) {
    add_node(false, x, y, hsw, hse, hne, hnw);
}

namespace {
// The spreading walk: visits each node changed in the pass before until a pass changes none
// (the list may grow during a pass: index, never iterators); false as soon as visit is.
template <class visit_t>
bool spread(vector_tpl<karte_t::terraformer_t::node_t>& list, uint8& actual_flag, bool& ready,
            visit_t visit) {
    while (!ready) {
        actual_flag ^= 3;
        for (karte_t::terraformer_t::node_t& n : list) n.changed &= actual_flag;
        ready = true;
        for (uint32 i = 0; i < list.get_count(); i++) {
            if ((list[i].changed & actual_flag) == 0) continue;
            list[i].changed &= (uint8)~actual_flag;
            if (!visit(karte_t::terraformer_t::node_t(list[i]))) return false;
        }
    }
    return true;
}
} // namespace

void karte_t::terraformer_t::iterate(bool raise) {
    spread(list, actual_flag, ready, [&](const node_t& n) {
        if (raise) {
            welt->prepare_raise(*this, n.x, n.y, n.h[SW], n.h[SE], n.h[NE], n.h[NW]);
        } else {
            welt->prepare_lower(*this, n.x, n.y, n.h[SW], n.h[SE], n.h[NE], n.h[NW]);
        }
        return true;
    });
}

bool karte_t::terraformer_t::iterate_raise_while_allowed(const player_t* player, bool keep_water) {
    // Every node is spread again after its last change, so each is tested with its final requests.
    return spread(list, actual_flag, ready, [&](const node_t& n) {
        if (welt->can_raise_to(player, n.x, n.y, keep_water, n.h[SW], n.h[SE], n.h[NE], n.h[NW]))
            return false;
        welt->prepare_raise(*this, n.x, n.y, n.h[SW], n.h[SE], n.h[NE], n.h[NW]);
        return true;
    });
}

const char* karte_t::terraformer_t::can_raise_all(const player_t* player, bool keep_water) const {
    for (const node_t& n : list) {
        if (const char* err =
                welt->can_raise_to(player, n.x, n.y, keep_water, n.h[SW], n.h[SE], n.h[NE], n.h[NW])) {
            return err;
        }
    }
    return nullptr;
}

const char* karte_t::terraformer_t::can_lower_all(const player_t* player) const {
    for (const node_t& n : list) {
        if (const char* err = welt->can_lower_to(player, n.x, n.y, n.h[SW], n.h[SE], n.h[NE], n.h[NW]))
            return err;
    }
    return nullptr;
}

int karte_t::terraformer_t::raise_all() {
    int n = 0;
    for (const node_t& i : list) n += welt->raise_to(i.x, i.y, i.h[SW], i.h[SE], i.h[NE], i.h[NW]);
    return n;
}

int karte_t::terraformer_t::lower_all() {
    int n = 0;
    for (const node_t& i : list) n += welt->lower_to(i.x, i.y, i.h[SW], i.h[SE], i.h[NE], i.h[NW]);
    return n;
}

// ---------------------------------------------------------------- spreading

// The current corner heights of a tile inside the map (south-west, south-east, north-east,
// north-west): land from its ground, water from the sea floor capped by the water height.
static void current_corners(const karte_t* welt, sint16 x, sint16 y, sint8 h0[4]) {
    const grund_t* gr = welt->lookup_kartenboden(x, y);
    if (!gr) dbg->fatal("karte_t::terraform", "no ground at (%i,%i)", x, y);
    if (gr->is_water()) {
        const sint8 w = welt->get_water_hgt(koord(x, y));
        const koord pt[4] = {koord(x, y + 1), koord(x + 1, y + 1), koord(x + 1, y), koord(x, y)};
        for (int i = 0; i < 4; i++) h0[i] = std::min(w, welt->lookup_hgt(pt[i]));
    } else {
        for (int i = 0; i < 4; i++) h0[i] = (sint8)(gr->get_hoehe() + slope_corner(gr->get_grund_hang(), i));
    }
}

// Queues the neighbours of tile (x, y) that must follow a raise (lower) of its corners from h0
// to the requested heights, so that corners next to each other differ by at most max_hdiff().
static void spread_to_neighbours(karte_t::terraformer_t& digger, bool raise, sint16 x, sint16 y,
                                 const sint8 h0[4], sint8 hsw, sint8 hse, sint8 hne, sint8 hnw) {
    const int m = raise ? -max_hdiff() : max_hdiff();
    // Whether corner c moves to h.
    auto moves = [&](int c, sint8 h) { return raise ? h0[c] < h : h < h0[c]; };
    // The bound a neighbour's corner gets from the higher (lower) of two moved corners.
    auto bound = [&](sint8 a, sint8 b) { return (sint8)((raise ? std::max(a, b) : std::min(a, b)) + m); };
    auto add = [&](sint16 nx, sint16 ny, sint8 sw, sint8 se, sint8 ne, sint8 nw) {
        if (raise) {
            digger.add_raise_node(nx, ny, sw, se, ne, nw);
        } else {
            digger.add_lower_node(nx, ny, sw, se, ne, nw);
        }
    };
    if (moves(SW, hsw)) {
        const sint8 b = bound(hsw, hsw);
        add((sint16)(x - 1), (sint16)(y + 1), b, b, hsw, b);
    }
    if (moves(SW, hsw) || moves(SE, hse)) {
        const sint8 b = bound(hsw, hse);
        add(x, (sint16)(y + 1), b, b, hse, hsw);
    }
    if (moves(SE, hse)) {
        const sint8 b = bound(hse, hse);
        add((sint16)(x + 1), (sint16)(y + 1), b, b, b, hse);
    }
    if (moves(SE, hse) || moves(NE, hne)) {
        const sint8 b = bound(hse, hne);
        add((sint16)(x + 1), y, hse, b, b, hne);
    }
    if (moves(NE, hne)) {
        const sint8 b = bound(hne, hne);
        add((sint16)(x + 1), (sint16)(y - 1), hne, b, b, b);
    }
    if (moves(NW, hnw) || moves(NE, hne)) {
        const sint8 b = bound(hnw, hne);
        add(x, (sint16)(y - 1), hnw, hne, b, b);
    }
    if (moves(NW, hnw)) {
        const sint8 b = bound(hnw, hnw);
        add((sint16)(x - 1), (sint16)(y - 1), b, hnw, b, b);
    }
    if (moves(SW, hsw) || moves(NW, hnw)) {
        const sint8 b = bound(hsw, hnw);
        add((sint16)(x - 1), y, b, hsw, hnw, b);
    }
}

void karte_t::prepare_raise(terraformer_t& digger, sint16 x, sint16 y, sint8 hsw, sint8 hse, sint8 hne,
                            sint8 hnw) {
    if (!is_within_limits(x, y)) dbg->fatal("karte_t::prepare_raise()", "(%i,%i) outside the map", x, y);
    const grund_t* gr = lookup_kartenboden(x, y);
    sint8 h0[4];
    current_corners(this, x, y, h0);
    const bool water = gr->is_water();
    if (!water && h0[SW] >= hsw && h0[SE] >= hse && h0[NE] >= hne && h0[NW] >= hnw) return;
    const sint8 req[4] = {hsw, hse, hne, hnw};
    sint8 hn[4];
    for (int i = 0; i < 4; i++) hn[i] = std::max(req[i], h0[i]);
    const int m = max_hdiff();
    if (!water && max4(hn) - min4(hn) > m) {
        dbg->fatal("karte_t::prepare_raise()", "corners at (%i,%i) differ by more than %i", x, y, m);
    }
    spread_to_neighbours(digger, true, x, y, h0, hsw, hse, hne, hnw);
}

void karte_t::prepare_lower(terraformer_t& digger, sint16 x, sint16 y, sint8 hsw, sint8 hse, sint8 hne,
                            sint8 hnw) {
    if (!is_within_limits(x, y)) dbg->fatal("karte_t::prepare_lower()", "(%i,%i) outside the map", x, y);
    sint8 h0[4];
    current_corners(this, x, y, h0);
    spread_to_neighbours(digger, false, x, y, h0, hsw, hse, hne, hnw);
}

// ---------------------------------------------------------------- checks

bool karte_t::is_plan_height_changeable(sint16 x, sint16 y) const {
    const planquadrat_t* pl = access(koord(x, y));
    if (!pl) return true;
    const grund_t* gr = pl->get_kartenboden();
    if (!gr) return true;
    if (!gr->ist_natur() && !gr->is_water()) return false;
    if (gr->get_flag(grund_t::has_way1) || gr->get_flag(grund_t::has_way2) ||
        gr->get_flag(grund_t::is_halt_flag)) {
        return false;
    }
    for (uint8 i = 0; i < gr->get_top(); i++) {
        switch (gr->obj_bei(i)->get_typ()) {
        case obj_t::baum:
        case obj_t::zeiger:
        case obj_t::wolke:
        case obj_t::sync_wolke:
        case obj_t::async_wolke:
        case obj_t::groundobj:
            break;
        default:
            return false;
        }
    }
    return true;
}

// A scripted scenario has the last word on whether the player may reshape the tile.
static const char* scenario_terraform_check(const karte_t* welt, const player_t* player, uint16 tool,
                                            const grund_t* surface) {
    const scenario_t* scen = welt->get_scenario();
    if (!scen || !scen->is_scripted()) return nullptr;
    return scen->is_work_allowed_here(player, uint16(tool_t::GENERAL_TOOL | tool), (sint16)ignore_wt,
                                      surface->get_pos());
}

const char* karte_t::can_raise_plan_to(const player_t* player, sint16 x, sint16 y, sint8 h) const {
    const planquadrat_t* pl = access(koord(x, y));
    if (!pl || !is_plan_height_changeable(x, y)) return REFUSED;
    const sint8 hsurface = pl->get_kartenboden()->get_hoehe();
    for (sint16 z = h; z > hsurface; z--) {
        if (pl->get_boden_in_hoehe(z)) return REFUSED;
    }
    return scenario_terraform_check(this, player, tool_t::TOOL_RAISE_LAND, pl->get_kartenboden());
}

const char* karte_t::can_lower_plan_to(const player_t* player, sint16 x, sint16 y, sint8 h) const {
    const planquadrat_t* pl = access(koord(x, y));
    if (!pl) return REFUSED;
    if (h < get_groundwater() - 3) return REFUSED;
    const grund_t* surface = pl->get_kartenboden();
    const sint8 hmax = surface->get_hoehe();
    if ((hmax == h || hmax == h - 1) &&
        (surface->get_grund_hang() == slope_t::flat || is_plan_height_changeable(x, y))) {
        return nullptr;
    }
    if (!is_plan_height_changeable(x, y)) return REFUSED;
    const sint8 clearance = settings.get_way_height_clearance();
    const grund_t* below = pl->get_boden_in_hoehe(h - 1);
    if (!below) below = pl->get_boden_in_hoehe(h - 2);
    if (!below && clearance == 2) below = pl->get_boden_in_hoehe(h - 3);
    if (below && h < below->get_hoehe() + slope_t::max_diff(below->get_weg_hang()) + clearance)
        return REFUSED;
    for (sint16 z = h; z < hmax; z++) {
        if (pl->get_boden_in_hoehe(z)) return REFUSED;
    }
    return scenario_terraform_check(this, player, tool_t::TOOL_LOWER_LAND, surface);
}

const char* karte_t::can_raise_to(const player_t* player, sint16 x, sint16 y, bool keep_water, sint8 hsw,
                                  sint8 hse, sint8 hne, sint8 hnw) const {
    if (!is_within_limits(x, y)) dbg->fatal("karte_t::can_raise_to()", "(%i,%i) outside the map", x, y);
    const sint8 req[4] = {hsw, hse, hne, hnw};
    const sint8 hmax = max4(req);
    if (keep_water && lookup_kartenboden(x, y)->is_water() && get_water_hgt(koord(x, y)) < hmax)
        return REFUSED;
    return can_raise_plan_to(player, x, y, hmax);
}

const char* karte_t::can_lower_to(const player_t* player, sint16 x, sint16 y, sint8 hsw, sint8 hse, sint8 hne,
                                  sint8 hnw) const {
    if (!is_within_limits(x, y)) dbg->fatal("karte_t::can_lower_to()", "(%i,%i) outside the map", x, y);
    const sint8 req[4] = {hsw, hse, hne, hnw};
    const sint8 hneu = min4(req);
    const koord k(x, y);
    for (const koord& d : koord::neighbours) {
        const koord n = k + d;
        if (is_within_limits(n) && get_water_hgt(n) > hneu && !is_plan_height_changeable(n.x, n.y))
            return REFUSED;
    }
    return can_lower_plan_to(player, x, y, hneu);
}

// Whether flattening tile k to height h is refused by a tile beside it. Each tile sharing a
// corner that moves becomes a node as soon as k's own node spreads, asked to bring that corner
// to h and none below. Raising, a node on ground that may not change height refuses the whole
// raise; lowering, such a node refuses too unless it is flat at h or one below, which needs
// no change. Most city road sites have such a neighbour (the road they join), so this spares
// building and spreading the terraformer only to hear no.
static bool flatten_refused_beside(const karte_t* welt, koord k, sint8 h, bool raise) {
    sint8 h0[4];
    current_corners(welt, k.x, k.y, h0);
    // By corner: the tiles that share it, as spread_to_neighbours queues them.
    static const koord sharing[4][3] = {{koord(-1, 1), koord(0, 1), koord(-1, 0)},
                                        {koord(0, 1), koord(1, 1), koord(1, 0)},
                                        {koord(1, 0), koord(1, -1), koord(0, -1)},
                                        {koord(0, -1), koord(-1, -1), koord(-1, 0)}};
    for (int c = 0; c < 4; c++) {
        if (raise ? h0[c] >= h : h0[c] <= h) continue;
        for (const koord& d : sharing[c]) {
            const koord n = k + d;
            if (!welt->is_within_limits(n) || welt->is_plan_height_changeable(n.x, n.y)) continue;
            if (raise) return true;
            const grund_t* gr = welt->lookup_kartenboden(n);
            const sint8 hn = gr->get_hoehe();
            if (!((hn == h || hn == h - 1) && gr->get_grund_hang() == slope_t::flat)) return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- applying

// After a tile changed: its image and those of the eastern and southern neighbours, which
// draw the walls facing it.
static void refresh_tile_images(karte_t* welt, sint16 x, sint16 y) {
    for (const koord k : {koord(x, y), koord(x + 1, y), koord(x, y + 1)}) {
        if (grund_t* gr = welt->lookup_kartenboden(k)) gr->calc_image();
    }
}

// Stores the new corner heights of tile (x, y) in the grid: its own north-western point, and
// on the eastern and southern map borders the points no other tile owns.
static void store_corners(karte_t* welt, sint16 x, sint16 y, const sint8 hn[4]) {
    welt->set_grid_hgt(koord(x, y), hn[NW]);
    const koord last = welt->get_size() - koord(1, 1);
    if (x == last.x) {
        welt->set_grid_hgt(koord(x + 1, y), hn[NE]);
        welt->set_grid_hgt(koord(x + 1, y + 1), hn[SE]);
    }
    if (y == last.y) {
        welt->set_grid_hgt(koord(x, y + 1), hn[SW]);
        welt->set_grid_hgt(koord(x + 1, y + 1), hn[SE]);
    }
}

// Gives the surface at k the corner heights hn, where water at height w fills what lies below.
static void shape_surface(grund_t* gr, koord k, const sint8 hn[4], sint8 w) {
    const sint8 base = std::max(min4(hn), w);
    int slope = 0;
    for (int i = 0, weight = 1; i < 4; i++, weight *= 3) slope += (std::max(hn[i], w) - base) * weight;
    gr->set_pos(koord3d(k, base));
    gr->set_grund_hang((slope_t::type)slope);
}

int karte_t::raise_to(sint16 x, sint16 y, sint8 hsw, sint8 hse, sint8 hne, sint8 hnw) {
    if (!is_within_limits(x, y)) dbg->fatal("karte_t::raise_to()", "(%i,%i) outside the map", x, y);
    const koord k(x, y);
    grund_t* gr = lookup_kartenboden(k);
    sint8 h0[4];
    current_corners(this, x, y, h0);
    const sint8 w = get_water_hgt(k);
    const bool water = gr->is_water();
    if (!water && h0[SW] >= hsw && h0[SE] >= hse && h0[NE] >= hne && h0[NW] >= hnw) return 0;
    const sint8 req[4] = {hsw, hse, hne, hnw};
    sint8 hn[4];
    for (int i = 0; i < 4; i++) hn[i] = std::max(req[i], h0[i]);
    const sint8 hneu = min4(hn), hmaxneu = max4(hn);
    if (!water && hmaxneu - hneu > max_hdiff()) {
        dbg->fatal("karte_t::raise_to()", "corners at (%i,%i) differ by more than %i", x, y, max_hdiff());
    }
    if (!water || hmaxneu > w || (hneu == w && hmaxneu == w)) {
        shape_surface(gr, k, hn, w);
        access(k)->angehoben();
        set_water_hgt(k, (sint8)(get_groundwater() - 4));
    }
    store_corners(this, x, y, hn);
    calc_climate(k, true);
    int n = 0;
    for (int i = 0; i < 4; i++) n += hn[i] - h0[i];
    refresh_tile_images(this, x, y);
    return n;
}

int karte_t::lower_to(sint16 x, sint16 y, sint8 hsw, sint8 hse, sint8 hne, sint8 hnw) {
    if (!is_within_limits(x, y)) dbg->fatal("karte_t::lower_to()", "(%i,%i) outside the map", x, y);
    const koord k(x, y);
    grund_t* gr = lookup_kartenboden(k);
    sint8 h0[4];
    current_corners(this, x, y, h0);
    const slope_t::type old_slope = gr->get_grund_hang();
    const sint8 hsurface = gr->get_hoehe();
    sint8 w = get_water_hgt(k);
    const sint8 req[4] = {hsw, hse, hne, hnw};
    if (gr->is_water()) {
        if (h0[NW] <= hnw) return 0;
    } else if (h0[SW] <= hsw && h0[SE] <= hse && h0[NE] <= hne && h0[NW] <= hnw) {
        return 0;
    }
    sint8 hn[4];
    for (int i = 0; i < 4; i++) hn[i] = std::min(req[i], h0[i]);
    const sint8 hneu = min4(hn), hmaxneu = max4(hn);
    const sint8 gw = get_groundwater();
    const sint8 dry = (sint8)(gw - 4);

    if (old_slope != slope_t::flat) {
        // A corner point on the eastern or southern border has no tile of its own; the
        // groundwater stands in for its water height.
        for (const koord p : {k, koord(x + 1, y), koord(x, y + 1), koord(x + 1, y + 1)}) {
            if (lookup_hgt(p) >= get_water_hgt(p)) {
                set_water_hgt(k, std::max(hneu, w));
                break;
            }
        }
    }
    if (hneu >= w) {
        sint8 water_table = w >= hsurface ? w : dry;
        uint8 touching = 0;
        if (hn[NW] == hneu) touching |= 0x83;
        if (hn[NE] == hneu) touching |= 0xE0;
        if (hn[SE] == hneu) touching |= 0x38;
        if (hn[SW] == hneu) touching |= 0x0E;
        for (int i = 0; i < 8; i++) {
            if ((touching & (1 << i)) == 0) continue;
            const koord n = k + koord::neighbours[i];
            if (!is_within_limits(n)) continue;
            const sint8 wn = get_water_hgt(n);
            if (wn >= lookup_kartenboden(n)->get_hoehe() && wn <= hneu)
                water_table = std::max(water_table, wn);
        }
        for (const koord& d : koord::neighbours) {
            const grund_t* n = lookup_kartenboden(k + d);
            if (n && n->get_hoehe() < water_table) {
                water_table = dry;
                break;
            }
        }
        if (water_table < get_water_hgt(k)) {
            set_water_hgt(k, water_table);
            w = water_table;
        }
    }
    if (!gr->is_water() || hmaxneu > w) {
        shape_surface(gr, k, hn, w);
        access(k)->abgesenkt();
    }
    store_corners(this, x, y, hn);
    // Water next to the lowered tile drains to its new height; its floor comes up to the old
    // water surface so that the land there keeps its shape.
    for (const koord& d : koord::neighbours) {
        const koord n = k + d;
        if (!is_within_limits(n)) continue;
        const sint8 wn = get_water_hgt(n);
        if (wn <= hneu) continue;
        if (min_hgt_nocheck(n) < wn) {
            raise_grid_to(n.x, n.y, wn);
            raise_grid_to(n.x + 1, n.y, wn);
            raise_grid_to(n.x, n.y + 1, wn);
            raise_grid_to(n.x + 1, n.y + 1, wn);
        }
        set_water_hgt(n, hneu);
        access(n)->correct_water();
    }
    calc_climate(k, false);
    for (const koord& d : koord::neighbours) calc_climate(k + d, false);
    for (sint16 j = (sint16)(y - 2); j <= y + 2; j++) {
        for (sint16 i = (sint16)(x - 2); i <= x + 2; i++) {
            if (!is_within_limits(i, j)) continue;
            recalc_transitions(koord(i, j));
            lookup_kartenboden(i, j)->calc_image();
        }
    }
    refresh_tile_images(this, x, y);
    int n = 0;
    for (int i = 0; i < 4; i++) n += h0[i] - hn[i];
    return n;
}

// ---------------------------------------------------------------- plain grid spreading

void karte_t::raise_grid_to(sint16 x, sint16 y, sint8 h) {
    if (!is_within_grid_limits(x, y)) return;
    const sint32 offset = x + y * (cached_grid_size.x + 1);
    if (grid_hgts[offset] >= h) return;
    grid_hgts[offset] = h;
    // Computed wide: near the lowest height the neighbours' target would wrap to the top.
    const sint8 hh = (sint8)std::max<int>(h - max_hdiff(), -128);
    // A neighbour off the grid or already high enough would return at once: no call for it.
    const sint32 row = cached_grid_size.x + 1;
    for (sint16 j = -1; j <= 1; j++) {
        for (sint16 i = -1; i <= 1; i++) {
            const sint16 nx = (sint16)(x + i), ny = (sint16)(y + j);
            if ((i != 0 || j != 0) && is_within_grid_limits(nx, ny) && grid_hgts[nx + ny * row] < hh)
                raise_grid_to(nx, ny, hh);
        }
    }
}

void karte_t::lower_grid_to(sint16 x, sint16 y, sint8 h) {
    if (!is_within_grid_limits(x, y)) return;
    const sint32 offset = x + y * (cached_grid_size.x + 1);
    if (grid_hgts[offset] <= h) return;
    grid_hgts[offset] = h;
    // Computed wide: near the highest height the neighbours' target would wrap to the bottom.
    const sint8 hh = (sint8)std::min<int>(h + 2, 127);
    // A neighbour off the grid or already low enough would return at once: no call for it.
    const sint32 row = cached_grid_size.x + 1;
    for (sint16 j = -1; j <= 1; j++) {
        for (sint16 i = -1; i <= 1; i++) {
            const sint16 nx = (sint16)(x + i), ny = (sint16)(y + j);
            if ((i != 0 || j != 0) && is_within_grid_limits(nx, ny) && grid_hgts[nx + ny * row] > hh)
                lower_grid_to(nx, ny, hh);
        }
    }
}

// ---------------------------------------------------------------- grid raise, lower, flatten

grund_t* karte_t::lookup_kartenboden_gridcoords(koord k) const {
    if (k.x == cached_grid_size.x) k.x--;
    if (k.y == cached_grid_size.y) k.y--;
    return lookup_kartenboden(k);
}

uint8 karte_t::get_corner_to_operate(koord k) const {
    if (is_within_limits(k)) return slope4_t::corner_NW;
    if (is_within_limits(k.x - 1, k.y)) return slope4_t::corner_NE;
    if (is_within_limits(k.x, k.y - 1)) return slope4_t::corner_SW;
    return slope4_t::corner_SE;
}

// The request array index of a corner bit.
static int corner_index(uint8 corner) {
    switch (corner) {
    case slope4_t::corner_SW:
        return SW;
    case slope4_t::corner_SE:
        return SE;
    case slope4_t::corner_NE:
        return NE;
    default:
        return NW;
    }
}

int karte_t::grid_raise(const player_t* player, koord k, const char*& err) {
    if (!is_within_grid_limits(k)) return 0;
    const grund_t* gr = lookup_kartenboden_gridcoords(k);
    const koord tile = gr->get_pos().get_2d();
    const int c = corner_index(get_corner_to_operate(k));
    const sint8 hgt = (sint8)(gr->get_hoehe() + slope_corner(gr->get_grund_hang(), c));
    sint8 h[4];
    if (gr->is_water()) {
        for (sint8& v : h) v = hgt;
    } else {
        const int o = ground_desc_t::double_grounds ? 1 : 0, f = ground_desc_t::double_grounds ? 2 : 1;
        for (sint8& v : h) v = (sint8)(hgt - o);
        h[c] = (sint8)(hgt - o + f);
    }
    terraformer_t digger(this);
    digger.add_raise_node(tile.x, tile.y, h[SW], h[SE], h[NE], h[NW]);
    digger.iterate(true);
    err = digger.can_raise_all(player);
    if (err) return 0;
    const int n = digger.raise_all();
    set_dirty();
    const sint8 z = lookup_kartenboden(tile)->get_hoehe();
    if (z > max_height) max_height = z;
    return (n + 3) / 4;
}

int karte_t::grid_lower(const player_t* player, koord k, const char*& err) {
    if (!is_within_grid_limits(k)) return 0;
    const grund_t* gr = lookup_kartenboden_gridcoords(k);
    const koord tile = gr->get_pos().get_2d();
    const int c = corner_index(get_corner_to_operate(k));
    const sint8 hgt = (sint8)(gr->get_hoehe() + slope_corner(gr->get_grund_hang(), c));
    const int o = ground_desc_t::double_grounds ? 1 : 0, f = ground_desc_t::double_grounds ? 2 : 1;
    sint8 h[4];
    for (sint8& v : h) v = (sint8)(hgt + o);
    h[c] = (sint8)(hgt + o - f);
    terraformer_t digger(this);
    digger.add_lower_node(tile.x, tile.y, h[SW], h[SE], h[NE], h[NW]);
    digger.iterate(false);
    err = digger.can_lower_all(player);
    if (err) return 0;
    const int n = digger.lower_all();
    err = nullptr;
    set_dirty();
    const sint8 z = min_hgt_nocheck(tile);
    if (z < min_height) min_height = z;
    return (n + 3) / 4;
}

bool karte_t::flatten_tile(player_t* player, koord k, sint8 hgt, bool keep_water, bool make_underwater_hill,
                           bool justcheck) {
    const grund_t* gr = lookup_kartenboden(k);
    if (!gr) dbg->fatal("karte_t::flatten_tile()", "(%i,%i) outside the map", k.x, k.y);
    const sint8 old_hgt = make_underwater_hill && gr->is_water() ? min_hgt(k) : gr->get_hoehe();
    const sint8 top_hgt = (sint8)(old_hgt + slope_t::max_diff(gr->get_grund_hang()));
    bool ok = true;
    int n = 0;
    if (top_hgt > hgt && flatten_refused_beside(this, k, hgt, false)) {
        ok = false;
    } else if (top_hgt > hgt) {
        terraformer_t digger(this);
        digger.add_lower_node(k.x, k.y, hgt, hgt, hgt, hgt);
        digger.iterate(false);
        ok = digger.can_lower_all(player) == nullptr;
        if (ok && !justcheck) n += digger.lower_all();
    }
    if (ok && old_hgt < hgt && flatten_refused_beside(this, k, hgt, true)) ok = false;
    if (ok && old_hgt < hgt) {
        terraformer_t digger(this);
        digger.add_raise_node(k.x, k.y, hgt, hgt, hgt, hgt);
        // Only whether all may be raised counts here, not the refusal's text.
        ok = digger.iterate_raise_while_allowed(player, keep_water);
        if (ok && !justcheck) n += digger.raise_all();
    }
    if (n > 0)
        player_t::book_construction_costs(player, (n + 3) / 4 * settings.get_cst_alter_land(), k, ignore_wt);
    return ok;
}

bool karte_t::can_flatten_tile(player_t* player, koord k, sint8 hgt, bool keep_water,
                               bool make_underwater_hill) {
    return flatten_tile(player, k, hgt, keep_water, make_underwater_hill, true);
}

sint8 karte_t::min_hgt(koord k) const {
    const sint8 a = lookup_hgt(k), b = lookup_hgt(k + koord(1, 0)), c = lookup_hgt(k + koord(1, 1)),
                d = lookup_hgt(k + koord(0, 1));
    return std::min(std::min(a, b), std::min(c, d));
}

sint8 karte_t::min_hgt_nocheck(koord k) const {
    const sint8* row = &grid_hgts[k.x + k.y * (cached_grid_size.x + 1)];
    const sint8* next = row + cached_grid_size.x + 1;
    return std::min(std::min(row[0], row[1]), std::min(next[0], next[1]));
}

sint8 karte_t::max_hgt_nocheck(koord k) const {
    const sint8* row = &grid_hgts[k.x + k.y * (cached_grid_size.x + 1)];
    const sint8* next = row + cached_grid_size.x + 1;
    return std::max(std::max(row[0], row[1]), std::max(next[0], next[1]));
}
