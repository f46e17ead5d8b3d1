// The final shaping of new terrain: the clean-up of grid steps and grounds, lakes in closed
// basins above sea level, and beaches.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "boden/boden.h"
#include "boden/grund.h"
#include "boden/wasser.h"
#include "descriptor/ground_desc.h"
#include "jorworld.h"
#include "jorworld_lake_search.h"

namespace {

// The corner c of a slope as a height step (base-3 digit c).
int slope_corner(slope_t::type s, int c) {
    static const int weight[4] = {1, 3, 9, 27};
    return (s / weight[c]) % 3;
}

// The depth-first search of a basin. our_stage must hold -1 for every square on entry; the
// visited squares get the next direction to try and are listed in visited (start first).
// False when the search met the map edge.
bool search_basin(const karte_t& welt, koord k, sint8 nwh, sint8* our_stage, std::vector<sint32>& visited) {
    const koord size = welt.get_size();
    auto index = [&](koord p) { return p.x + p.y * (sint32)size.x; };
    bool result = true;
    std::vector<koord> path{k};
    our_stage[index(k)] = 0;
    visited.push_back(index(k));
    while (!path.empty()) {
        const koord here = path.back();
        sint8& dir = our_stage[index(here)];
        bool entered = false;
        while (dir < 8) {
            const koord n = here + koord::neighbours[dir];
            dir++;
            if (!welt.is_within_limits(n)) {
                result = false;
                continue;
            }
            const sint32 i = index(n);
            if (our_stage[i] == -1 && welt.get_water_hgt(n) < nwh &&
                welt.lookup_kartenboden(n)->get_hoehe() < nwh) {
                our_stage[i] = 0;
                visited.push_back(i);
                path.push_back(n);
                entered = true;
                break;
            }
        }
        if (entered) continue;
        path.pop_back();
        // Back at the start: its other directions are not tried.
        if (path.size() == 1) break;
    }
    return result;
}

} // namespace

// ---------------------------------------------------------------- clean-up

void karte_t::cleanup_karte(int xoff, int yoff) {
    const sint32 gw = cached_grid_size.x + 1, gh = cached_grid_size.y + 1;
    std::unique_ptr<sint8[]> copy(new sint8[(size_t)(gw * gh)]);
    memcpy(copy.get(), grid_hgts.get(), (size_t)(gw * gh));
    for (sint32 j = 0; j < gh; j++) {
        for (sint32 i = (j < yoff ? xoff : 0); i < gw; i++) {
            raise_grid_to((sint16)i, (sint16)j, (sint8)(copy[i + j * gw] + 1));
        }
    }
    for (sint32 j = 0; j < gh; j++) {
        for (sint32 i = (j < yoff ? xoff : 0); i < gw; i++) grid_hgts[i + j * gw]--;
    }
    if (xoff != 0 || yoff != 0) {
        cleanup_grounds_loop(0, cached_grid_size.x, (sint16)yoff, cached_grid_size.y);
        cleanup_grounds_loop((sint16)xoff, cached_grid_size.x, 0, (sint16)yoff);
    } else {
        world_xy_loop(&karte_t::cleanup_grounds_loop, 0);
    }
}

void karte_t::cleanup_grounds_loop(sint16 x_min, sint16 x_max, sint16 y_min, sint16 y_max) {
    for (sint16 y = y_min; y < y_max; y++) {
        for (sint16 x = x_min; x < x_max; x++) {
            const koord k(x, y);
            planquadrat_t* pl = access_nocheck(k);
            grund_t* gr = pl->get_kartenboden();
            if (!gr) continue;
            sint8 h = min_hgt_nocheck(k);
            slope_t::type slope = calc_natural_slope(k);
            const sint8 w = get_water_hgt(k);
            if (w > h) {
                int s = 0;
                for (int c = 0, weight = 1; c < 4; c++, weight *= 3) {
                    s += (std::max(h + slope_corner(slope, c), (int)w) - w) * weight;
                }
                slope = (slope_t::type)s;
                h = w;
            }
            gr->set_pos(koord3d(k, h));
            const sint8 top = max_hgt_nocheck(k);
            if (!gr->is_water() && top <= w) {
                pl->kartenboden_setzen(new wasser_t(gr->get_pos()), true);
            } else if (gr->is_water() && top > w) {
                pl->kartenboden_setzen(new boden_t(gr->get_pos(), slope), true);
            } else {
                gr->set_grund_hang(slope);
            }
            if (top > w) set_water_hgt(k, (sint8)(get_groundwater() - 4));
        }
    }
}

// ---------------------------------------------------------------- lakes

bool karte_t::can_flood_to_depth(koord k, sint8 new_water_height, sint8* stage, sint8* our_stage) const {
    if (k == koord::invalid || new_water_height < get_groundwater() - 3 || !is_within_limits(k)) return false;
    const size_t n = (size_t)cached_grid_size.x * (size_t)cached_grid_size.y;
    std::unique_ptr<sint8[]> temp;
    if (!our_stage) {
        temp.reset(new sint8[n]);
        our_stage = temp.get();
    }
    memset(our_stage, -1, n);
    std::vector<sint32> visited;
    const bool result = search_basin(*this, k, new_water_height, our_stage, visited);
    for (const sint32 i : visited) stage[i] = 0;
    return result;
}

void karte_t::flood_to_depth(sint8 new_water_height, const sint8* stage) {
    const sint32 n = cached_grid_size.x * cached_grid_size.y;
    for (sint32 i = 0; i < n; i++) {
        if (stage[i] >= 0) water_hgts[i] = new_water_height;
    }
}

bool lake_search_t::by_spans = true;

void karte_t::create_lakes(int xoff, int yoff) {
    const bool span_fill = lake_search_t::by_spans;
    if (xoff > 0 || yoff > 0) return;
    const sint16 w = cached_grid_size.x, hgt_rows = cached_grid_size.y;
    const sint8 max_lake = (sint8)(get_groundwater() + 8);
    // The basin searches run on flat arrays with a one-square frame around the map, so that a
    // step needs no bounds check and no square lookup. A square can be entered at height h when
    // both its water and its ground lie below h: level holds the larger of the two, and the
    // frame lies above every height.
    const sint32 pw = w + 2;
    const size_t pn = (size_t)pw * (size_t)(hgt_rows + 2);
    // A square's state in one level's searches: one byte to read per step.
    enum : uint8 { blocked = 0, open = 1, seen = 2, frame = 3 };
    std::vector<sint8> level(pn, 127);
    world_xy_loop(
        [&](sint16 x_min, sint16 x_max, sint16 y_min, sint16 y_max) {
            for (sint16 y = y_min; y < y_max; y++) {
                for (sint16 x = x_min; x < x_max; x++) {
                    const size_t p = (size_t)(x + 1) + (size_t)(y + 1) * (size_t)pw;
                    level[p] = std::max(get_water_hgt(koord(x, y)), lookup_kartenboden(x, y)->get_hoehe());
                }
            }
        },
        0);
    std::vector<uint8> state(pn);
    // Enterable at h, or not; the frame apart, as touching it opens a basin.
    auto prepare_level = [&](sint8 h) {
        for (size_t p = 0; p < pn; p++) state[p] = level[p] < h ? open : blocked;
        for (sint32 x = 0; x < pw; x++) {
            state[(size_t)x] = frame;
            state[pn - 1 - (size_t)x] = frame;
        }
        for (sint32 y = 1; y <= hgt_rows; y++) {
            state[(size_t)y * (size_t)pw] = frame;
            state[(size_t)y * (size_t)pw + (size_t)(pw - 1)] = frame;
        }
    };
    sint32 step[8];
    for (int d = 0; d < 8; d++) step[d] = koord::neighbours[d].x + koord::neighbours[d].y * pw;

    std::vector<uint8> max_water_hgt(pn, 1);
    std::vector<uint8> stage(pn);
    std::vector<sint32> visited, todo;
    uint8 start_state = blocked;
    // Everything reachable from n, square by square; false when it touches the frame.
    auto search_squares = [&](sint32 n) {
        bool closed = true;
        state[(size_t)n] = seen;
        visited.push_back(n);
        todo.push_back(n);
        while (!todo.empty()) {
            const sint32 here = todo.back();
            todo.pop_back();
            for (int d = 0; d < 8; d++) {
                const sint32 m = here + step[d];
                const uint8 v = state[(size_t)m];
                if (v == frame) {
                    closed = false;
                } else if (v == open) {
                    state[(size_t)m] = seen;
                    visited.push_back(m);
                    todo.push_back(m);
                }
            }
        }
        return closed;
    };
    // The same set by runs along rows: a run's neighbours in the rows beside it lie from one
    // before its start to one after its end, and a run in the first or last row or column
    // touches the frame.
    auto search_spans = [&](sint32 n) {
        bool closed = true;
        todo.push_back(n);
        while (!todo.empty()) {
            const sint32 p = todo.back();
            todo.pop_back();
            if (state[(size_t)p] != open) continue;
            sint32 l = p, r = p;
            while (state[(size_t)(l - 1)] == open) l--;
            while (state[(size_t)(r + 1)] == open) r++;
            for (sint32 q = l; q <= r; q++) {
                state[(size_t)q] = seen;
                visited.push_back(q);
            }
            const sint32 row = p / pw;
            if (row == 1 || row == hgt_rows || l % pw == 1 || r % pw == w) closed = false;
            for (const sint32 side : {-pw, pw}) {
                for (sint32 q = l - 1 + side, end = r + 1 + side; q <= end; q++) {
                    if (state[(size_t)q] != open) continue;
                    todo.push_back(q);
                    while (q < end && state[(size_t)(q + 1)] == open) q++;
                }
            }
        }
        return closed;
    };
    // The basin of start s at height h: s and everything reachable from its first enterable
    // neighbour without passing s again (the depth-first search this replaces stopped when it
    // came back to its start). False when the basin touches the map edge. A start lies inside
    // the map's outer ring, so its own neighbours never are the frame.
    auto search = [&](sint32 s) {
        start_state = state[(size_t)s];
        state[(size_t)s] = seen;
        visited.push_back(s);
        for (int d = 0; d < 8; d++) {
            const sint32 n = s + step[d];
            if (state[(size_t)n] == open) return span_fill ? search_spans(n) : search_squares(n);
        }
        return true;
    };
    for (sint8 h = (sint8)(get_groundwater() + 1); h < max_lake; h++) {
        std::fill(stage.begin(), stage.end(), (uint8)0);
        prepare_level(h);
        bool need_to_flood = false;
        for (sint16 y = 1; y < hgt_rows - 1; y++) {
            for (sint16 x = 1; x < w - 1; x++) {
                const sint32 i = (x + 1) + (y + 1) * pw;
                if (max_water_hgt[(size_t)i] != 1 || stage[(size_t)i] != 0) continue;
                const koord k(x, y);
                const sint8 here = std::max(lookup_hgt(k), get_water_hgt(k));
                if (here > max_lake) {
                    max_water_hgt[(size_t)i] = 0;
                } else if (here < h) {
                    // An open basin stays dry at every height; a closed one is flooded.
                    visited.clear();
                    const bool closed = search(i);
                    for (const sint32 v : visited) {
                        if (closed) {
                            stage[(size_t)v] = 1;
                        } else {
                            max_water_hgt[(size_t)v] = 0;
                        }
                        state[(size_t)v] = open;
                    }
                    state[(size_t)i] = start_state;
                    need_to_flood |= closed;
                }
            }
        }
        if (!need_to_flood) break;
        for (sint16 y = 0; y < hgt_rows; y++) {
            for (sint16 x = 0; x < w; x++) {
                const size_t p = (size_t)(x + 1) + (size_t)(y + 1) * (size_t)pw;
                if (!stage[p]) continue;
                set_water_hgt(koord(x, y), h);
                level[p] = std::max(level[p], h);
            }
        }
    }
    // Most squares need no correction, and telling so reads only the square itself: judge them on
    // all threads, then correct the few in map order.
    std::vector<uint8> needs((size_t)w * (size_t)hgt_rows);
    world_xy_loop(
        [&](sint16 x_min, sint16 x_max, sint16 y_min, sint16 y_max) {
            for (sint16 y = y_min; y < y_max; y++) {
                for (sint16 x = x_min; x < x_max; x++)
                    needs[(size_t)x + (size_t)y * (size_t)w] =
                        access_nocheck(koord(x, y))->needs_water_correction();
            }
        },
        0);
    for (sint16 y = 0; y < hgt_rows; y++) {
        for (sint16 x = 0; x < w; x++) {
            if (needs[(size_t)x + (size_t)y * (size_t)w]) access_nocheck(koord(x, y))->correct_water();
        }
    }
}

// ---------------------------------------------------------------- beaches

void karte_t::create_beaches(int xoff, int yoff) {
    const sint8 gw = get_groundwater();
    const climate shore_land = (climate)height_to_climate[1];
    auto first_x = [&](sint16 y) -> sint16 { return (sint16)(y < yoff - 19 ? std::max(xoff - 19, 0) : 0); };
    auto is_water_at = [&](koord n) {
        const grund_t* g = lookup_kartenboden(n);
        return !g || g->is_water();
    };

    // Small bays become beach; a water square with water on an opposite side counts double,
    // so that straits stay open.
    for (sint16 y = 0; y < cached_grid_size.y; y++) {
        for (sint16 x = first_x(y); x < cached_grid_size.x; x++) {
            const koord k(x, y);
            const grund_t* gr = lookup_kartenboden(k);
            if (!gr->is_water() || gr->get_hoehe() != gw || gr->kann_alle_obj_entfernen(nullptr)) continue;
            bool water[8];
            for (int i = 0; i < 8; i++) water[i] = is_water_at(k + koord::neighbours[i]);
            int count = 0;
            for (int i = 0; i < 8; i++) {
                if (!water[i]) continue;
                count += 1 + ((water[(i + 3) % 8] || water[(i + 4) % 8] || water[(i + 5) % 8]) ? 1 : 0);
            }
            if (count >= 4) continue;
            set_water_hgt(k, (sint8)(gw - 1));
            raise_grid_to(x, y, gw);
            raise_grid_to((sint16)(x + 1), y, gw);
            raise_grid_to(x, (sint16)(y + 1), gw);
            raise_grid_to((sint16)(x + 1), (sint16)(y + 1), gw);
            planquadrat_t* pl = access_nocheck(k);
            pl->correct_water();
            pl->set_climate(desert_climate);
        }
    }
    // Spits lose their beach.
    for (sint16 y = 0; y < cached_grid_size.y; y++) {
        for (sint16 x = first_x(y); x < cached_grid_size.x; x++) {
            const koord k(x, y);
            const grund_t* gr = lookup_kartenboden(k);
            if (gr->is_water() || gr->get_hoehe() != gw) continue;
            int count = 0;
            for (const koord& d : koord::neighbours) count += is_water_at(k + d) ? 1 : 0;
            if (count > 3) access_nocheck(k)->set_climate(shore_land);
        }
    }
    // Lone beaches lose their beach: a beach needs a side, diagonal, side triple of water and
    // beach around it.
    for (sint16 y = 0; y < cached_grid_size.y; y++) {
        for (sint16 x = first_x(y); x < cached_grid_size.x; x++) {
            const koord k(x, y);
            planquadrat_t* pl = access_nocheck(k);
            if (pl->get_climate() != desert_climate) continue;
            climate c[8];
            for (int i = 0; i < 8; i++)
                c[i] = access(get_closest_coordinate(k + koord::neighbours[i]))->get_climate();
            auto shore = [](climate v) { return v == water_climate || v == desert_climate; };
            bool beach = false;
            for (int t = 1; t < 8 && !beach; t += 2) {
                const climate a = c[t], b = c[(t + 1) % 8], d = c[(t + 2) % 8];
                beach = shore(a) && shore(b) && shore(d) &&
                        (a == desert_climate || b == desert_climate || d == desert_climate);
            }
            if (!beach) pl->set_climate(shore_land);
        }
    }
}
