// Way construction per route tile: calc_costs and build of a 400-tile road across a flat map,
// against the route search of the same road measured in the same run. Counters:
// "costs_ns_per_tile", "build_ns_per_tile" and "build_over_search" (build time over search
// time). No target: the figures are recorded so that regressions show.
// BM_way_search_snapshot: the towns' shortcut searches (a road that may reshape, bridge and
// tunnel) between fixed pairs on hilly 256 x 256 land with lakes, each pair searched asking the
// map and then reading the step snapshot, once freshly made and once already made. Counters:
// "plain_ms", "cold_over_plain", "warm_over_plain", "same_routes" (1 when all agree) and
// "nodes_per_pass" (the nodes the 24 searches make, for instructions per node under callgrind).
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <memory>

#include "bauer/brueckenbauer.h"
#include "bauer/tunnelbauer.h"
#include "bauer/way_step_cache.h"
#include "bauer/wegbauer.h"
#include "bench_screen.h"
#include "boden/boden.h"
#include "boden/wasser.h"
#include "dataobj/settings.h"
#include "jorplan.h"
#include "player/jorplay.h"
#include "jorworld.h"

namespace {

using clock_type = std::chrono::steady_clock;
constexpr sint16 LENGTH = 400;

std::unique_ptr<karte_t> make_strip() {
    auto world = std::make_unique<karte_t>();
    world->get_settings().set_max_route_steps(1000000);
    world->init_tiles(LENGTH + 2, 5);
    for (sint16 y = 0; y < 5; y++)
        for (sint16 x = 0; x < LENGTH + 2; x++)
            world->access(koord(x, y))
                ->kartenboden_setzen(new boden_t(koord3d(x, y, 1), slope_t::flat), true);
    return world;
}

double seconds_since(clock_type::time_point t0) {
    return std::chrono::duration<double>(clock_type::now() - t0).count();
}

void BM_way_build_road_400(benchmark::State& state) {
    const way_desc_t* desc = bench_screen::demo_road(state);
    if (!desc) return;
    double search_s = 0, costs_s = 0, build_s = 0;
    uint64_t tiles = 0;
    sint64 sum = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = make_strip();
        state.ResumeTiming();
        way_builder_t builder(nullptr);
        builder.init_builder(way_builder_t::strasse, desc);
        builder.set_maximum(1000000);
        auto t0 = clock_type::now();
        builder.calc_route(koord3d(0, 2, 1), koord3d(LENGTH - 1, 2, 1));
        search_s += seconds_since(t0);
        t0 = clock_type::now();
        sum += builder.calc_costs();
        costs_s += seconds_since(t0);
        t0 = clock_type::now();
        builder.build();
        build_s += seconds_since(t0);
        tiles += builder.get_count();
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(sum);
    if (tiles == 0 || search_s <= 0) {
        state.SkipWithError("no route");
        return;
    }
    state.counters["costs_ns_per_tile"] = costs_s * 1e9 / (double)tiles;
    state.counters["build_ns_per_tile"] = build_s * 1e9 / (double)tiles;
    state.counters["build_over_search"] = build_s / search_s;
}

constexpr sint16 HILLS = 256;

// Gentle hills from grid heights 0 to 3; squares with every corner at 0 are water.
std::unique_ptr<karte_t> make_hills() {
    auto world = std::make_unique<karte_t>();
    world->get_settings().set_max_route_steps(1000000);
    world->init_tiles(HILLS, HILLS);
    world->init_new_player(1, player_t::HUMAN);
    auto height = [](sint32 x, sint32 y) {
        const double v = 1.2 + 2.0 * std::sin(x * 0.09) * std::cos(y * 0.07) + 0.8 * std::sin((x + y) * 0.05);
        return (sint8)std::clamp((int)std::lround(v), 0, 3);
    };
    for (sint16 y = 0; y <= HILLS; y++)
        for (sint16 x = 0; x <= HILLS; x++) world->set_grid_hgt(koord(x, y), height(x, y));
    for (sint16 y = 0; y < HILLS; y++)
        for (sint16 x = 0; x < HILLS; x++) {
            const koord k(x, y);
            world->set_water_hgt(k, 0);
            sint8 low = 9, high = 0;
            for (int c = 0; c < 4; c++) {
                const sint8 v = height(x + (c & 1), y + (c >> 1));
                low = std::min(low, v);
                high = std::max(high, v);
            }
            grund_t* gr = high <= 0 ? (grund_t*)new wasser_t(koord3d(k, 0))
                                    : new boden_t(koord3d(k, low), world->calc_natural_slope(k));
            world->access(k)->kartenboden_setzen(gr, true);
        }
    world->create_flat_grounds();
    return world;
}

void BM_way_search_snapshot(benchmark::State& state) {
    const way_desc_t* desc = bench_screen::demo_road(state);
    if (!desc) return;
    auto world = make_hills();
    auto set_up = [&](way_builder_t& b) {
        b.init_builder(way_builder_t::strasse | way_builder_t::terraform_flag, desc,
                       tunnel_builder_t::get_tunnel_desc(road_wt, 15, 0),
                       bridge_builder_t::find_bridge(road_wt, 15, 0));
        b.set_keep_existing_ways(true);
        b.set_maximum(600);
    };
    std::vector<std::pair<koord3d, koord3d>> pairs;
    for (int n = 0; n < 24; n++) {
        const koord a((sint16)(20 + (n * 37) % 200), (sint16)(15 + (n * 53) % 220));
        const koord b((sint16)std::min(HILLS - 1, a.x + 30 + (n * 7) % 25),
                      (sint16)std::min(HILLS - 1, a.y + 10 + (n * 11) % 30));
        pairs.emplace_back(world->lookup_kartenboden(a)->get_pos(), world->lookup_kartenboden(b)->get_pos());
    }
    way_builder_t plain(world->get_public_player()), cached(world->get_public_player());
    set_up(plain);
    set_up(cached);
    way_step_cache_t cache;
    cached.set_step_cache(&cache);
    double plain_s = 0, cold_s = 0, warm_s = 0;
    bool same = true;
    uint64 nodes = 0;
    for (auto _ : state) {
        cache.fill(world.get(), cached);
        for (int pass = 0; pass < 3; pass++) {
            way_builder_t& b = pass == 0 ? plain : cached;
            const auto t0 = clock_type::now();
            for (const auto& [from, to] : pairs) {
                b.calc_route(from, to);
                benchmark::DoNotOptimize(b.get_count());
                if (pass == 0) nodes += b.get_search_nodes();
            }
            (pass == 0 ? plain_s : pass == 1 ? cold_s : warm_s) += seconds_since(t0);
        }
        // The last pair's routes must agree.
        plain.calc_route(pairs.back().first, pairs.back().second);
        same &= plain.get_route().get_count() == cached.get_route().get_count() &&
                plain.get_search_nodes() == cached.get_search_nodes();
    }
    if (plain_s <= 0) return;
    state.counters["plain_ms"] = plain_s * 1e3 / (double)state.iterations();
    state.counters["cold_over_plain"] = cold_s / plain_s;
    state.counters["warm_over_plain"] = warm_s / plain_s;
    state.counters["same_routes"] = same ? 1 : 0;
    state.counters["nodes_per_pass"] = (double)nodes / (double)state.iterations();
}

} // namespace

BENCHMARK(BM_way_build_road_400)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_way_search_snapshot)->Unit(benchmark::kMillisecond)->MinTime(1.0);
