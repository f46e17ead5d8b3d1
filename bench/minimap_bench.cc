// The minimap: the isometric image of a flat 4096 x 4096 world beside a loop fetching each
// surface ground and writing one pixel for it at its place in the isometric image (and, for
// comparison, row by row); and 10,000 tile changes of vehicles while the
// minimap is closed beside 10,000 calls of an empty function. Both in the same run, counter
// "ratio".
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <vector>

#include "boden/boden.h"
#include "gui/reliefkarte.h"
#include "jorplan.h"
#include "jorworld.h"

namespace {

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point start) {
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

void BM_minimap_isometric_image(benchmark::State& state) {
    constexpr sint16 size = 4096;
    karte_t world;
    world.init_tiles(size, size);
    for (sint16 y = 0; y < size; y++)
        for (sint16 x = 0; x < size; x++)
            world.access_nocheck(koord(x, y))
                ->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
    reliefkarte_t* map = reliefkarte_t::get_karte();
    map->set_isometric(true);
    map->init();
    map->set_xy_offset_size(scr_coord(0, 0), map->get_max_size());
    // The plain loop writes each tile's pixel where the isometric image has it, and once more
    // row by row.
    const scr_size iso = map->get_max_size();
    std::vector<PIXVAL> pixels((size_t)iso.w * iso.h);
    // The fastest of the iterations counts, as the machine may be shared.
    double image = 1e9, plain = 1e9, sequential = 1e9;
    for (auto _ : state) {
        auto start = clock_type::now();
        map->calc_map();
        image = std::min(image, seconds_since(start));
        benchmark::DoNotOptimize(map->get_image()->at(0, 0));

        start = clock_type::now();
        for (sint16 y = 0; y < size; y++)
            for (sint16 x = 0; x < size; x++) {
                const grund_t* gr = world.lookup_kartenboden(x, y);
                const size_t px = (size_t)(x - y + size - 1), py = (size_t)((x + y) / 2);
                pixels[px + py * (size_t)iso.w] = (PIXVAL)gr->get_hoehe();
            }
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
        plain = std::min(plain, seconds_since(start));

        start = clock_type::now();
        for (sint16 y = 0; y < size; y++)
            for (sint16 x = 0; x < size; x++) {
                const grund_t* gr = world.lookup_kartenboden(x, y);
                pixels[(size_t)x + (size_t)y * size] = (PIXVAL)gr->get_hoehe();
            }
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
        sequential = std::min(sequential, seconds_since(start));
    }
    state.counters["image_ms"] = image * 1000;
    state.counters["plain_ms"] = plain * 1000;
    state.counters["sequential_ms"] = sequential * 1000;
    state.counters["ratio"] = image / plain;
    state.counters["ratio_sequential"] = image / sequential;
    map->set_isometric(false);
    map->init();
    map->set_xy_offset_size(scr_coord(0, 0), scr_size(0, 0));
}
BENCHMARK(BM_minimap_isometric_image)->Unit(benchmark::kMillisecond)->Iterations(5);

[[gnu::noinline]] void empty_function(koord k) {
    benchmark::DoNotOptimize(k);
}

// What a vehicle does for the minimap when it enters or leaves a tile.
[[gnu::noinline]] void vehicle_minimap_hook(koord k) {
    benchmark::DoNotOptimize(k);
    if (reliefkarte_t::is_visible) reliefkarte_t::get_karte()->calc_map_pixel(k);
}

void BM_minimap_closed_vehicle_moves(benchmark::State& state) {
    karte_t world;
    world.init_tiles(64, 64);
    reliefkarte_t::get_karte()->init();
    constexpr int moves = 10000;
    double hook = 0, empty = 0;
    for (auto _ : state) {
        auto start = clock_type::now();
        for (int i = 0; i < moves; i++)
            vehicle_minimap_hook(koord((sint16)(i & 63), (sint16)((i >> 6) & 63)));
        hook += seconds_since(start);
        start = clock_type::now();
        for (int i = 0; i < moves; i++) empty_function(koord((sint16)(i & 63), (sint16)((i >> 6) & 63)));
        empty += seconds_since(start);
    }
    state.counters["hook_us"] = hook * 1e6 / (double)state.iterations();
    state.counters["empty_us"] = empty * 1e6 / (double)state.iterations();
    state.counters["ratio"] = hook / empty;
}
BENCHMARK(BM_minimap_closed_vehicle_moves)->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace
