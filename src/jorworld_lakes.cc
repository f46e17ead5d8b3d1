// The final shaping of new terrain: the clean-up of grid steps and grounds, lakes in closed
// basins above sea level, and beaches.
#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "boden/boden.h"
#include "boden/grund.h"
#include "boden/wasser.h"
#include "descriptor/ground_desc.h"
#include "jorworld.h"
#include "jorworld_lake_search.h"
#include "utils/jorrandom.h"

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

// Raises every grid point to the highest of (g - step * distance) over all points g of the
// grid, the distance counted in steps to any of the eight neighbours: the heights that raising
// every point by one with the neighbours spreading it, then lowering all by one, leave, as that
// spreading ends in the same heights in any order. A pass down the rows and one back up carry
// every height along a shortest path, whose steps can be sorted into ones forward in reading
// order followed by ones backward.
void spread_grid_steps(sint8* grid, sint32 gw, sint32 gh, int step) {
    auto pull = [&](sint32 i, sint32 from) {
        const int v = grid[from] - step;
        if (v > grid[i]) grid[i] = (sint8)v;
    };
    for (sint32 y = 0; y < gh; y++) {
        for (sint32 x = 0; x < gw; x++) {
            const sint32 i = x + y * gw;
            if (x > 0) pull(i, i - 1);
            if (y > 0) {
                if (x > 0) pull(i, i - gw - 1);
                pull(i, i - gw);
                if (x + 1 < gw) pull(i, i - gw + 1);
            }
        }
    }
    for (sint32 y = gh - 1; y >= 0; y--) {
        for (sint32 x = gw - 1; x >= 0; x--) {
            const sint32 i = x + y * gw;
            if (x + 1 < gw) pull(i, i + 1);
            if (y + 1 < gh) {
                if (x + 1 < gw) pull(i, i + gw + 1);
                pull(i, i + gw);
                if (x > 0) pull(i, i + gw - 1);
            }
        }
    }
}

// planquadrat_t::correct_water without the images of the grounds it makes, for a new map that
// computes every image after its last terrain pass: so it reads and changes only the square
// itself and its grid.
void correct_water_imageless(karte_t& welt, planquadrat_t* pl) {
    grund_t* gr = pl->get_kartenboden();
    if (!gr) return;
    const koord k = gr->get_pos().get_2d();
    const sint8 max_height = (sint8)(gr->get_hoehe() + slope_t::max_diff(gr->get_grund_hang()));
    const sint8 water_hgt = welt.get_water_hgt(k);
    if (!gr->is_water() && max_height <= water_hgt) {
        pl->kartenboden_setzen(new wasser_t(koord3d(k, water_hgt)), true);
    } else if (gr->is_water() && max_height > water_hgt) {
        pl->kartenboden_setzen(new boden_t(gr->get_pos(), gr->get_disp_slope()), true);
    } else if (gr->is_water() && gr->get_hoehe() != water_hgt) {
        gr->set_hoehe(water_hgt);
    }
    gr = pl->get_kartenboden();
    if (gr->is_water() || gr->get_disp_height() >= water_hgt || welt.max_hgt(k) <= water_hgt) return;
    // Land reaching below the water: every corner comes up to the water at least.
    const sint8 h = gr->get_hoehe();
    const int s = gr->get_grund_hang();
    const int digits[4] = {s % 3, (s / 3) % 3, (s / 9) % 3, s / 27};
    int new_slope = 0;
    for (int c = 0, weight = 1; c < 4; c++, weight *= 3) {
        const int corner = h + digits[c] > water_hgt ? h + digits[c] : water_hgt;
        new_slope += (corner - water_hgt) * weight;
    }
    gr->set_hoehe(water_hgt);
    gr->set_grund_hang((slope_t::type)new_slope);
}

} // namespace

// ---------------------------------------------------------------- clean-up

void karte_t::cleanup_karte(int xoff, int yoff) {
    const sint32 gw = cached_grid_size.x + 1, gh = cached_grid_size.y + 1;
    const size_t points = (size_t)gw * (size_t)gh;
    // Point by point stays for an enlargement, which raises and lowers only its new points, and
    // for a grid at the top height, where the raise by one wraps and that point spreads nothing.
    if (xoff == 0 && yoff == 0 &&
        std::find(grid_hgts.get(), grid_hgts.get() + points, (sint8)127) == grid_hgts.get() + points) {
        spread_grid_steps(grid_hgts.get(), gw, gh, ground_desc_t::double_grounds ? 2 : 1);
    } else {
        std::unique_ptr<sint8[]> copy(new sint8[points]);
        memcpy(copy.get(), grid_hgts.get(), points);
        for (sint32 j = 0; j < gh; j++) {
            for (sint32 i = (j < yoff ? xoff : 0); i < gw; i++) {
                raise_grid_to((sint16)i, (sint16)j, (sint8)(copy[i + j * gw] + 1));
            }
        }
        for (sint32 j = 0; j < gh; j++) {
            for (sint32 i = (j < yoff ? xoff : 0); i < gw; i++) grid_hgts[i + j * gw]--;
        }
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
            const sint8 top = max_hgt_nocheck(k);
            if (!gr) {
                // A new map's square without ground gets the one a flat ground would end as.
                if (top <= w) {
                    pl->kartenboden_setzen(new wasser_t(koord3d(k, h)), true);
                } else {
                    pl->kartenboden_setzen(new boden_t(koord3d(k, h), slope), true);
                    set_water_hgt(k, (sint8)(get_groundwater() - 4));
                }
                continue;
            }
            gr->set_pos(koord3d(k, h));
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
    // The higher of a square's water and its north-west grid point, which decides whether a
    // square starts a search.
    std::vector<sint8> start_height(pn, 127);
    world_xy_loop(
        [&](sint16 x_min, sint16 x_max, sint16 y_min, sint16 y_max) {
            for (sint16 y = y_min; y < y_max; y++) {
                for (sint16 x = x_min; x < x_max; x++) {
                    const size_t p = (size_t)(x + 1) + (size_t)(y + 1) * (size_t)pw;
                    const sint8 water = get_water_hgt(koord(x, y));
                    level[p] = std::max(water, lookup_kartenboden(x, y)->get_hoehe());
                    start_height[p] = std::max(water, lookup_hgt(koord(x, y)));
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
    // The squares a search visited, as runs of first and last square of a row.
    std::vector<std::pair<sint32, sint32>> visited;
    std::vector<sint32> todo;
    uint8 start_state = blocked;
    // Everything reachable from n, square by square; false when it touches the frame.
    auto search_squares = [&](sint32 n) {
        bool closed = true;
        state[(size_t)n] = seen;
        visited.emplace_back(n, n);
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
                    visited.emplace_back(m, m);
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
            std::fill(state.begin() + l, state.begin() + r + 1, (uint8)seen);
            visited.emplace_back(l, r);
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
        visited.emplace_back(s, s);
        for (int d = 0; d < 8; d++) {
            const sint32 n = s + step[d];
            if (state[(size_t)n] == open) return span_fill ? search_spans(n) : search_squares(n);
        }
        return true;
    };
    // The squares that may still start a search, in map order: one that met the map edge or
    // lies too high never does again.
    std::vector<sint32> starts;
    for (sint32 y = 1; y < hgt_rows - 1; y++) {
        for (sint32 x = 1; x < w - 1; x++) starts.push_back((x + 1) + (y + 1) * pw);
    }
    for (sint8 h = (sint8)(get_groundwater() + 1); h < max_lake; h++) {
        std::fill(stage.begin(), stage.end(), (uint8)0);
        prepare_level(h);
        bool need_to_flood = false;
        for (const sint32 i : starts) {
            if (max_water_hgt[(size_t)i] != 1 || stage[(size_t)i] != 0) continue;
            const sint8 here = start_height[(size_t)i];
            if (here > max_lake) {
                max_water_hgt[(size_t)i] = 0;
            } else if (here < h) {
                // An open basin stays dry at every height; a closed one is flooded.
                visited.clear();
                const bool closed = search(i);
                for (const auto& [first, last] : visited) {
                    if (closed) {
                        std::fill(stage.begin() + first, stage.begin() + last + 1, (uint8)1);
                    } else {
                        std::fill(max_water_hgt.begin() + first, max_water_hgt.begin() + last + 1, (uint8)0);
                    }
                    std::fill(state.begin() + first, state.begin() + last + 1, (uint8)open);
                }
                state[(size_t)i] = start_state;
                need_to_flood |= closed;
            }
        }
        starts.erase(std::remove_if(starts.begin(), starts.end(),
                                    [&](sint32 i) { return max_water_hgt[(size_t)i] != 1; }),
                     starts.end());
        if (!need_to_flood) break;
        for (sint16 y = 0; y < hgt_rows; y++) {
            for (sint16 x = 0; x < w; x++) {
                const size_t p = (size_t)(x + 1) + (size_t)(y + 1) * (size_t)pw;
                if (!stage[p]) continue;
                set_water_hgt(koord(x, y), h);
                level[p] = std::max(level[p], h);
                start_height[p] = std::max(start_height[p], h);
            }
        }
    }
    // Without images a correction reads and changes only its own square and grid: all threads
    // correct at once. The new map computes every image after its last terrain pass.
    world_xy_loop(
        [&](sint16 x_min, sint16 x_max, sint16 y_min, sint16 y_max) {
            for (sint16 y = y_min; y < y_max; y++) {
                for (sint16 x = x_min; x < x_max; x++) {
                    planquadrat_t* pl = access_nocheck(koord(x, y));
                    if (pl->needs_water_correction()) correct_water_imageless(*this, pl);
                }
            }
        },
        0);
}

// ---------------------------------------------------------------- beaches

void karte_t::create_beaches(int xoff, int yoff) {
    const sint8 gw = get_groundwater();
    const climate shore_land = (climate)height_to_climate[1];
    const sint32 w = cached_grid_size.x, h = cached_grid_size.y;
    auto first_x = [&](sint16 y) -> sint16 { return (sint16)(y < yoff - 19 ? std::max(xoff - 19, 0) : 0); };
    auto is_water_at = [&](koord n) {
        const grund_t* g = lookup_kartenboden(n);
        return !g || g->is_water();
    };
    // Each pass below changes few squares, and what it asks of a square reads only the square and
    // its neighbours: the questions are asked on all threads of the map as the pass finds it, then
    // the pass walks the map in order, asking again only beside a square it changed. An
    // enlargement asks on one thread, as the old squares' objects answer whether they go.
    std::vector<uint8> answer((size_t)w * (size_t)h), again((size_t)w * (size_t)h);
    const bool interactive = (get_random_mode() & INTERACTIVE_RANDOM) != 0;
    auto ask_all = [&](const auto& question) {
        auto band = [&](sint16 x_min, sint16 x_max, sint16 y_min, sint16 y_max) {
            for (sint16 y = y_min; y < y_max; y++) {
                for (sint16 x = std::max(x_min, first_x(y)); x < x_max; x++)
                    answer[(size_t)x + (size_t)y * (size_t)w] = question(koord(x, y)) ? 1 : 0;
            }
        };
        if (xoff <= 0 && yoff <= 0) {
            world_xy_loop(band, 0);
            if (interactive) set_random_mode(INTERACTIVE_RANDOM);
        } else {
            band(0, (sint16)w, 0, (sint16)h);
        }
        std::fill(again.begin(), again.end(), (uint8)0);
    };
    // Calls change at every square whose answer is yes in map order, the answer asked again where
    // a neighbour changed before.
    auto walk = [&](const auto& question, const auto& change) {
        for (sint16 y = 0; y < h; y++) {
            for (sint16 x = first_x(y); x < w; x++) {
                const size_t i = (size_t)x + (size_t)y * (size_t)w;
                const koord k(x, y);
                if (again[i] ? !question(k) : !answer[i]) continue;
                change(k);
                for (const koord& d : koord::neighbours) {
                    const koord n = k + d;
                    if (is_within_limits(n)) again[(size_t)n.x + (size_t)n.y * (size_t)w] = 1;
                }
            }
        }
    };

    // Small bays become beach; a water square with water on an opposite side counts double,
    // so that straits stay open. Only the bay's own ground changes.
    auto small_bay = [&](koord k) {
        const grund_t* gr = lookup_kartenboden(k);
        if (!gr->is_water() || gr->get_hoehe() != gw || gr->kann_alle_obj_entfernen(nullptr)) return false;
        bool water[8];
        for (int i = 0; i < 8; i++) water[i] = is_water_at(k + koord::neighbours[i]);
        int count = 0;
        for (int i = 0; i < 8; i++) {
            if (!water[i]) continue;
            count += 1 + ((water[(i + 3) % 8] || water[(i + 4) % 8] || water[(i + 5) % 8]) ? 1 : 0);
        }
        return count < 4;
    };
    ask_all(small_bay);
    walk(small_bay, [&](koord k) {
        set_water_hgt(k, (sint8)(gw - 1));
        raise_grid_to(k.x, k.y, gw);
        raise_grid_to((sint16)(k.x + 1), k.y, gw);
        raise_grid_to(k.x, (sint16)(k.y + 1), gw);
        raise_grid_to((sint16)(k.x + 1), (sint16)(k.y + 1), gw);
        planquadrat_t* pl = access_nocheck(k);
        pl->correct_water();
        pl->set_climate(desert_climate);
    });
    // Spits lose their beach: that reads no climate, so nothing depends on the order.
    ask_all([&](koord k) {
        const grund_t* gr = lookup_kartenboden(k);
        if (gr->is_water() || gr->get_hoehe() != gw) return false;
        int count = 0;
        for (const koord& d : koord::neighbours) count += is_water_at(k + d) ? 1 : 0;
        return count > 3;
    });
    for (sint16 y = 0; y < h; y++) {
        for (sint16 x = first_x(y); x < w; x++) {
            if (answer[(size_t)x + (size_t)y * (size_t)w])
                access_nocheck(koord(x, y))->set_climate(shore_land);
        }
    }
    // Lone beaches lose their beach: a beach needs a side, diagonal, side triple of water and
    // beach around it.
    auto lone_beach = [&](koord k) {
        if (access_nocheck(k)->get_climate() != desert_climate) return false;
        climate c[8];
        for (int i = 0; i < 8; i++)
            c[i] = access(get_closest_coordinate(k + koord::neighbours[i]))->get_climate();
        auto shore = [](climate v) { return v == water_climate || v == desert_climate; };
        for (int t = 1; t < 8; t += 2) {
            const climate a = c[t], b = c[(t + 1) % 8], d = c[(t + 2) % 8];
            if (shore(a) && shore(b) && shore(d) &&
                (a == desert_climate || b == desert_climate || d == desert_climate))
                return false;
        }
        return true;
    };
    ask_all(lone_beach);
    walk(lone_beach, [&](koord k) { access_nocheck(k)->set_climate(shore_land); });
}
