// One cursor move of the road tool while dragging (route search, cost estimate and preview
// markers) against the way builder's route search alone for the same ends, in the same run:
// flat maps of 512² and 2048² tiles, routes of 50, 200 and 500 tiles. Counters: "ratio" (move
// over search, target at most 1.3), "ms_per_move" and "frames_per_move" (against a 16 ms frame).
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

#include "bauer/wegbauer.h"
#include "bench_screen.h"
#include "boden/boden.h"
#include "jorplan.h"
#include "jortool_build_way.h"
#include "jorworld.h"

namespace {

using clock_type = std::chrono::steady_clock;

// Gives each tile its own flat ground at height 0. The caller owns the world and must keep it
// alive while tools and builders work on it.
std::unique_ptr<karte_t> make_flat(sint16 size) {
    auto world = std::make_unique<karte_t>();
    world->get_settings().set_max_route_steps(1000000);
    world->get_settings().set_use_timeline(0);
    world->init_tiles(size, size);
    for (sint16 y = 0; y < size; y++)
        for (sint16 x = 0; x < size; x++)
            world->access(koord(x, y))
                ->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
    return world;
}

// Times a tool move and a bare search between the same two ends in every iteration and reports
// their totals. The length must fit the map: the start lies half of it left of and above the
// centre, so size / 2 must not be less than length / 2.
void compare(benchmark::State& state, sint16 size, sint16 length) {
    if (!bench_screen::load_demo_pakset()) {
        state.SkipWithError("no demo pak set");
        return;
    }
    const way_desc_t* road = way_builder_t::weg_search(road_wt, 100, 0, type_flat);
    if (!road) {
        state.SkipWithError("no road in the demo set");
        return;
    }
    auto world = make_flat(size);
    player_t* player = world->get_public_player();
    // An L-shaped distance: half across, half down.
    const sint16 half = (sint16)(length / 2);
    // For size 512 and length 50 half is 25, which gives (231, 231) to (256, 256). Taking length -
    // half for y keeps the two legs adding up to length when it is odd: 51 gives 25 across and 26
    // down.
    const koord3d from((sint16)(size / 2 - half), (sint16)(size / 2 - half), 0);
    const koord3d to((sint16)(from.x + half), (sint16)(from.y + length - half), 0);

    tool_build_way_t tool;
    tool.set_default_param(road->get_name());
    tool.flags = tool_t::WFL_LOCAL;
    tool.init(player);
    // The only call that hands the tool the start tile; the later moves pass just the end, so this
    // one has to come before them.
    tool.move(player, 1, from);
    way_builder_t builder(player);
    builder.init_builder(way_builder_t::strasse, road);
    builder.set_keep_existing_faster_ways(true);
    // Warm the pools and markers.
    tool.move(player, 1, to);
    builder.calc_route(from, to);

    double move_s = 0, search_s = 0;
    uint64_t moves = 0, tiles = 0;
    for (auto _ : state) {
        const auto t0 = clock_type::now();
        tool.move(player, 1, to);
        const auto t1 = clock_type::now();
        builder.calc_route(from, to);
        // t1 both ends the move and starts the search, and the marker count is read after t2, so
        // the bookkeeping falls into neither total.
        const auto t2 = clock_type::now();
        move_s += std::chrono::duration<double>(t1 - t0).count();
        search_s += std::chrono::duration<double>(t2 - t1).count();
        tiles += tool.get_marked().get_count();
        moves++;
    }
    tool.init(player);
    // Tiles marked by the tool's preview per move, not the builder's route count.
    state.counters["route_tiles"] = (double)tiles / (double)moves;
    state.counters["ratio"] = move_s / search_s;
    state.counters["ms_per_move"] = 1e3 * move_s / (double)moves;
    state.counters["ms_per_search"] = 1e3 * search_s / (double)moves;
    // A move of 4 ms gives 4 / 16 = 0.25 frames.
    state.counters["frames_per_move"] = 1e3 * move_s / (double)moves / 16.0;
}

void BM_way_tool_move_50_on_512(benchmark::State& state) {
    compare(state, 512, 50);
}
void BM_way_tool_move_200_on_512(benchmark::State& state) {
    compare(state, 512, 200);
}
// The longest route still fits here: half is 250, so it starts at (6, 6).
void BM_way_tool_move_500_on_512(benchmark::State& state) {
    compare(state, 512, 500);
}
void BM_way_tool_move_50_on_2048(benchmark::State& state) {
    compare(state, 2048, 50);
}
void BM_way_tool_move_200_on_2048(benchmark::State& state) {
    compare(state, 2048, 200);
}
void BM_way_tool_move_500_on_2048(benchmark::State& state) {
    compare(state, 2048, 500);
}

// The time the library itself reports covers move and search together; only the counters tell them
// apart.
BENCHMARK(BM_way_tool_move_50_on_512)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_way_tool_move_200_on_512)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_way_tool_move_500_on_512)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_way_tool_move_50_on_2048)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_way_tool_move_200_on_2048)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_way_tool_move_500_on_2048)->Unit(benchmark::kMillisecond)->MinTime(0.5);

} // namespace
