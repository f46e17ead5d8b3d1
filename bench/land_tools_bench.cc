// The land tools against their bare work in the same run (counter "ratio"): a Ctrl area of the
// raise tool over 256 x 256 grid points beside karte_t::grid_raise called for the same points,
// and raising a lake of 1000 x 1000 squares on a 2048 x 2048 map beside a breadth-first walk
// over the same squares with one bit per square. The fill's own arrays are counted per tile.
#include <benchmark/benchmark.h>
#include <chrono>
#include <deque>
#include <memory>
#include <vector>

#include "boden/boden.h"
#include "boden/wasser.h"
#include "jorplan.h"
#include "jortool.h"
#include "jorworld.h"
#include "player/jorplay.h"

namespace {

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point start) {
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

// A flat world of size squares at height land, with water at height 1 inside the lake square
// (origin, edge); the public service in slot 1.
std::unique_ptr<karte_t> make_world(sint16 size, sint8 land = 1, koord lake_origin = koord::invalid,
                                    sint16 lake_edge = 0) {
    auto world = std::make_unique<karte_t>();
    world->init_tiles(size, size);
    world->get_settings().set_groundwater(0);
    for (sint16 y = 0; y <= size; y++)
        for (sint16 x = 0; x <= size; x++) world->set_grid_hgt(koord(x, y), land);
    auto in_lake = [&](sint16 x, sint16 y) {
        return lake_edge > 0 && x >= lake_origin.x && y >= lake_origin.y && x < lake_origin.x + lake_edge &&
               y < lake_origin.y + lake_edge;
    };
    for (sint16 y = 0; y < size; y++) {
        for (sint16 x = 0; x < size; x++) {
            const koord k(x, y);
            if (in_lake(x, y)) {
                world->set_water_hgt(k, 1);
                world->access_nocheck(k)->kartenboden_setzen(new wasser_t(koord3d(k, 1)), true);
            } else {
                world->set_water_hgt(k, -4);
                world->access_nocheck(k)->kartenboden_setzen(new boden_t(koord3d(k, land), slope_t::flat),
                                                             true);
            }
        }
    }
    world->init_new_player(1, player_t::HUMAN);
    return world;
}

void BM_level_area(benchmark::State& state) {
    constexpr sint16 AREA = 256, SIZE = AREA + 4;
    double tool = 0, bare = 0;
    for (auto _ : state) {
        {
            auto world = make_world(SIZE);
            tool_t::init_menu();
            tool_t* raise = tool_t::general_tool[tool_t::TOOL_RAISE_LAND];
            player_t* pub = world->get_player(1);
            const auto t0 = clock_type::now();
            raise->flags = tool_t::WFL_CTRL;
            raise->work(pub, koord3d(2, 2, 1));
            raise->flags = 0;
            raise->work(pub, koord3d(AREA + 1, AREA + 1, 1));
            tool += seconds_since(t0);
            tool_t::exit_menu();
        }
        {
            auto world = make_world(SIZE);
            player_t* pub = world->get_player(1);
            const auto t0 = clock_type::now();
            for (sint16 y = 2; y <= AREA + 1; y++) {
                for (sint16 x = 2; x <= AREA + 1; x++) {
                    const char* err = nullptr;
                    world->grid_raise(pub, koord(x, y), err);
                }
            }
            bare += seconds_since(t0);
        }
    }
    state.counters["tool_s"] = tool / (double)state.iterations();
    state.counters["grid_raise_s"] = bare / (double)state.iterations();
    state.counters["ratio"] = tool / bare;
}
BENCHMARK(BM_level_area)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_raise_lake(benchmark::State& state) {
    constexpr sint16 SIZE = 2048, EDGE = 1000;
    const koord origin(500, 500);
    double tool = 0, bare = 0;
    size_t reached = 0;
    for (auto _ : state) {
        auto world = make_world(SIZE, 3, origin, EDGE);
        // The plain walk: four neighbours, one visited bit per square.
        {
            const auto t0 = clock_type::now();
            std::vector<bool> seen((size_t)SIZE * SIZE);
            std::deque<koord> queue{origin};
            seen[(size_t)origin.x + (size_t)origin.y * SIZE] = true;
            reached = 0;
            while (!queue.empty()) {
                const koord k = queue.front();
                queue.pop_front();
                reached++;
                for (const koord& d : koord::nsew) {
                    const koord n = k + d;
                    const grund_t* gr = world->lookup_kartenboden(n);
                    if (!gr || !gr->is_water() || seen[(size_t)n.x + (size_t)n.y * SIZE]) continue;
                    seen[(size_t)n.x + (size_t)n.y * SIZE] = true;
                    queue.push_back(n);
                }
            }
            bare += seconds_since(t0);
        }
        tool_t::init_menu();
        tool_t* water = tool_t::general_tool[tool_t::TOOL_CHANGE_WATER_HEIGHT];
        water->set_default_param("1");
        const auto t0 = clock_type::now();
        const char* err = water->work(world->get_player(1), koord3d(origin, 1));
        tool += seconds_since(t0);
        if (err || world->get_water_hgt(origin + koord(EDGE / 2, EDGE / 2)) != 2)
            state.SkipWithError("not raised");
        water->set_default_param(nullptr);
        tool_t::exit_menu();
    }
    state.counters["reached"] = (double)reached;
    state.counters["fill_s"] = tool / (double)state.iterations();
    state.counters["walk_s"] = bare / (double)state.iterations();
    state.counters["ratio"] = tool / bare;
    // The fill's entry direction and stage arrays: one byte each per map square.
    state.counters["fill_bytes_per_tile"] = 2;
}
BENCHMARK(BM_raise_lake)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
