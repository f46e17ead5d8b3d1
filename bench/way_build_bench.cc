// Way construction per route tile: calc_costs and build of a 400-tile road across a flat map,
// against the route search of the same road measured in the same run. Counters:
// "costs_ns_per_tile", "build_ns_per_tile" and "build_over_search" (build time over search
// time). No target: the figures are recorded so that regressions show.
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

#include "bauer/wegbauer.h"
#include "bench_screen.h"
#include "boden/boden.h"
#include "dataobj/settings.h"
#include "jorplan.h"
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
    if (!bench_screen::load_demo_pakset()) {
        state.SkipWithError("no demo pak set");
        return;
    }
    const way_desc_t* desc = way_builder_t::weg_search(road_wt, 100, 0, type_flat);
    if (!desc) {
        state.SkipWithError("no road in the demo set");
        return;
    }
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

} // namespace

BENCHMARK(BM_way_build_road_400)->Unit(benchmark::kMillisecond)->MinTime(0.5);
