// The way builder's route search against the plain A* of the vehicle-route benchmark over the
// same grounds, in the same run: hilly maps of 256² and 1024² tiles with lakes, road routes of
// about 20, 100 and 400 tiles, a target on an island that only the step limit ends, and the
// elevated two-level search. Counters: "nodes_per_search" and "nodes_per_s" of the way search
// (neighbours examined, as the plain search counts them; "created_per_search" the nodes made),
// the plain search's "plain_nodes_per_s" and "ratio"
// (plain over way, target at most 3). Compare "us_per_search" of the 20-tile search on 1024²
// with the same on 256² (target at most 2 times).
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "bauer/wegbauer.h"
#include "bench_screen.h"
#include "boden/boden.h"
#include "boden/wasser.h"
#include "dataobj/settings.h"
#include "jorplan.h"
#include "jorworld.h"
#include "plain_astar.h"

namespace {

using clock_type = std::chrono::steady_clock;

// Walks every land ground the way a road would climb, at cost 1 a step.
struct land_driver_t {
    waytype_t wt = invalid_wt;
    uint64_t examined = 0;
    bool check_next_tile(const grund_t* gr) {
        examined++;
        return !gr->is_water();
    }
    ribi_t::ribi get_ribi(const grund_t*) const { return ribi_t::all; }
};

// Rolling hills two to four levels high with lakes, and an island in a ring of water at the
// island point.
sint8 hill(sint16 x, sint16 y, koord island) {
    const sint32 dx = x - island.x, dy = y - island.y;
    const sint32 r2 = dx * dx + dy * dy;
    if (r2 <= 2) return 2;
    if (r2 <= 20) return 0;
    const double v = 2.2 + 1.3 * std::sin(x / 9.0) * std::cos(y / 7.0) + 0.8 * std::sin((x + 2 * y) / 23.0);
    const sint32 h = (sint32)std::lround(v);
    return (sint8)(h < 0 ? 0 : h > 4 ? 4 : h);
}

std::unique_ptr<karte_t> make_hills(sint16 size, koord island) {
    auto world = std::make_unique<karte_t>();
    world->get_settings().set_max_route_steps(1000000);
    world->get_settings().set_way_height_clearance(1);
    world->init_tiles(size, size);
    for (sint16 y = 0; y <= size; y++)
        for (sint16 x = 0; x <= size; x++) world->set_grid_hgt(koord(x, y), hill(x, y, island));
    for (sint16 y = 0; y < size; y++)
        for (sint16 x = 0; x < size; x++) {
            const koord k(x, y);
            world->set_water_hgt(k, 0);
            sint8 low = 9, high = 0;
            for (const koord c : {koord(0, 0), koord(1, 0), koord(0, 1), koord(1, 1)}) {
                const sint8 h = world->lookup_hgt(k + c);
                low = h < low ? h : low;
                high = h > high ? h : high;
            }
            grund_t* gr = high <= 0 ? (grund_t*)new wasser_t(koord3d(k, 0))
                                    : (grund_t*)new boden_t(koord3d(k, low), world->calc_natural_slope(k));
            world->access(k)->kartenboden_setzen(gr, true);
        }
    return world;
}

// A flat land tile near k (searching along x), or k itself when there is none.
koord3d land_near(const karte_t* world, koord k) {
    for (sint16 d = 0; d < 40; d++) {
        const grund_t* gr = world->lookup_kartenboden(koord((sint16)(k.x + d), k.y));
        if (gr && !gr->is_water() && gr->get_grund_hang() == slope_t::flat) return gr->get_pos();
    }
    return world->lookup_kartenboden(k)->get_pos();
}

struct pair_t {
    koord from, to;
};

// Runs the way search and the plain A* over the same pairs; with elevated, the way search is
// the two-level one.
void compare(benchmark::State& state, sint16 size, const std::vector<pair_t>& pairs, bool elevated = false,
             uint32 max_steps = 1000000) {
    if (!bench_screen::load_demo_pakset()) {
        state.SkipWithError("no demo pak set");
        return;
    }
    const way_desc_t* desc = elevated ? way_builder_t::weg_search(monorail_wt, 500, 0, type_elevated)
                                      : way_builder_t::weg_search(road_wt, 100, 0, type_flat);
    if (!desc || (elevated && desc->get_styp() != type_elevated)) {
        state.SkipWithError("no way of that kind in the demo set");
        return;
    }
    const koord island(165, 169);
    auto world = make_hills(size, island);
    world->get_settings().set_max_route_steps((sint32)max_steps);
    way_builder_t builder(nullptr);
    builder.init_builder(elevated ? (uint32)way_builder_t::monorail | way_builder_t::elevated_flag
                                  : (uint32)way_builder_t::strasse,
                         desc);
    builder.set_maximum(1000000);
    land_driver_t plain_driver;
    plain_astar_tpl<land_driver_t> plain(world.get());
    std::vector<std::pair<koord3d, koord3d>> ends;
    for (const pair_t& p : pairs)
        ends.push_back({land_near(world.get(), p.from), land_near(world.get(), p.to)});
    // Warm the pools, heaps and markers.
    for (const auto& e : ends) {
        builder.calc_route(e.first, e.second);
        plain.search(e.first, e.second, plain_driver);
    }
    plain_driver.examined = 0;
    double ours_s = 0, plain_s = 0;
    uint64_t nodes = 0, examined = 0, searches = 0, tiles = 0;
    for (auto _ : state) {
        for (const auto& e : ends) {
            const auto t0 = clock_type::now();
            builder.calc_route(e.first, e.second);
            const auto t1 = clock_type::now();
            nodes += builder.get_search_nodes();
            examined += builder.get_search_examined();
            tiles += builder.get_count();
            searches++;
            plain.search(e.first, e.second, plain_driver);
            const auto t2 = clock_type::now();
            ours_s += std::chrono::duration<double>(t1 - t0).count();
            plain_s += std::chrono::duration<double>(t2 - t1).count();
        }
    }
    const double ours_rate = (double)examined / ours_s, plain_rate = (double)plain_driver.examined / plain_s;
    state.counters["route_tiles"] = (double)tiles / (double)searches;
    state.counters["created_per_search"] = (double)nodes / (double)searches;
    state.counters["nodes_per_search"] = (double)examined / (double)searches;
    state.counters["plain_nodes_per_search"] = (double)plain_driver.examined / (double)searches;
    state.counters["nodes_per_s"] = ours_rate;
    state.counters["plain_nodes_per_s"] = plain_rate;
    state.counters["ratio"] = plain_rate / ours_rate;
    state.counters["us_per_search"] = 1e6 * ours_s / (double)searches;
    state.counters["plain_us_per_search"] = 1e6 * plain_s / (double)searches;
}

// The same tiles on every map size, so that the searches differ only in the map around them.
std::vector<pair_t> pairs_of(sint16 length) {
    const sint16 size = 256;
    std::vector<pair_t> pairs;
    const sint16 half = (sint16)(length / 2);
    for (sint16 j = 0; j < 4; j++) {
        const sint16 x = (sint16)((size - half) / 2 - 10 + 5 * j);
        const sint16 y = (sint16)((size - (length - half)) / 2 + 10 - 5 * j);
        pairs.push_back({koord(x, y), koord((sint16)(x + half), (sint16)(y + (length - half)))});
    }
    return pairs;
}

void BM_way_route_20_on_256(benchmark::State& state) {
    compare(state, 256, pairs_of(20));
}
void BM_way_route_20_on_1024(benchmark::State& state) {
    compare(state, 1024, pairs_of(20));
}
void BM_way_route_100_on_256(benchmark::State& state) {
    compare(state, 256, pairs_of(100));
}
void BM_way_route_100_on_1024(benchmark::State& state) {
    compare(state, 1024, pairs_of(100));
}
void BM_way_route_400_on_256(benchmark::State& state) {
    compare(state, 256, pairs_of(400));
}
void BM_way_route_400_on_1024(benchmark::State& state) {
    compare(state, 1024, pairs_of(400));
}
void BM_way_route_unreachable_on_256(benchmark::State& state) {
    // The island's centre: the step limit ends the search.
    compare(state, 256, {{koord(40, 40), koord(165, 169)}}, false, 20000);
}
void BM_way_route_elevated_100_on_256(benchmark::State& state) {
    compare(state, 256, pairs_of(100), true);
}

BENCHMARK(BM_way_route_20_on_256)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_way_route_20_on_1024)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_way_route_100_on_256)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_way_route_100_on_1024)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_way_route_400_on_256)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_way_route_400_on_1024)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_way_route_unreachable_on_256)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_way_route_elevated_100_on_256)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

} // namespace
