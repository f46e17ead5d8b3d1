// The baseline of the route benchmarks: a textbook A* over the grounds of a world, walking
// what a driver allows (its wt, get_ribi and check_next_tile), with storage kept between
// searches; each search clears its per-tile arrays over the whole map.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <queue>
#include <vector>

#include "boden/grund.h"
#include "jorworld.h"

// A textbook A* over the same grounds: a std::priority_queue of (f, tile), g and closed flags
// per tile, no turn costs; storage kept between searches.
template <class driver_t>
class plain_astar_tpl {
public:
    explicit plain_astar_tpl(const karte_t* world)
        : world(world), w(world->get_size().x), g(w * world->get_size().y), closed(g.size()) {}

    uint32 search(koord3d from, koord3d to, driver_t& driver) {
        std::fill(g.begin(), g.end(), UINT32_MAX);
        std::fill(closed.begin(), closed.end(), 0);
        std::vector<entry_t> storage;
        storage.swap(heap_storage);
        storage.clear();
        std::priority_queue<entry_t, std::vector<entry_t>, std::greater<entry_t>> open(
            std::greater<entry_t>(), std::move(storage));
        const koord goal = to.get_2d();
        auto h = [&](koord k) { return (uint32)(std::abs(k.x - goal.x) + std::abs(k.y - goal.y)); };
        g[index(from.get_2d())] = 0;
        open.push({h(from.get_2d()), index(from.get_2d())});
        uint32 result = UINT32_MAX;
        while (!open.empty()) {
            const entry_t e = open.top();
            open.pop();
            if (closed[e.tile]) continue;
            closed[e.tile] = 1;
            const koord k((sint16)(e.tile % w), (sint16)(e.tile / w));
            if (k == goal) {
                result = g[e.tile];
                break;
            }
            const grund_t* gr = world->lookup_kartenboden(k);
            const ribi_t::ribi ribi = driver.get_ribi(gr);
            for (ribi_t::ribi d : ribi_t::nsew) {
                if (!(ribi & d)) continue;
                grund_t* to_gr = nullptr;
                if (!gr->get_neighbour(to_gr, driver.wt, d) || !driver.check_next_tile(to_gr)) continue;
                const uint32 t = index(to_gr->get_pos().get_2d());
                const uint32 ng = g[e.tile] + 1;
                if (closed[t] || ng >= g[t]) continue;
                g[t] = ng;
                open.push({ng + h(to_gr->get_pos().get_2d()), t});
            }
        }
        // Keep the heap's storage for the next search.
        struct drain_t : std::priority_queue<entry_t, std::vector<entry_t>, std::greater<entry_t>> {
            static std::vector<entry_t>&
            of(std::priority_queue<entry_t, std::vector<entry_t>, std::greater<entry_t>>& q) {
                return q.*(&drain_t::c);
            }
        };
        heap_storage.swap(drain_t::of(open));
        return result;
    }

private:
    struct entry_t {
        uint32 f;
        uint32 tile;
        bool operator>(const entry_t& o) const { return f > o.f || (f == o.f && tile > o.tile); }
    };
    uint32 index(koord k) const { return (uint32)k.x + (uint32)k.y * w; }
    const karte_t* world;
    uint32 w;
    std::vector<uint32> g;
    std::vector<uint8> closed;
    std::vector<entry_t> heap_storage;
};
