// A place search that fails over the whole square of radius = map side on a 1024 x 1024 map,
// beside a plain scan that asks the same area test for the same corners in the same run
// (counter "ratio" = search time / scan time).
#include <benchmark/benchmark.h>
#include <chrono>

#include "finder/placefinder.h"
#include "jorworld.h"

namespace {

constexpr sint16 SIZE = 1024;

// Rejects every tile, so the base area test fails on the map and off it.
class nowhere_finder_t : public placefinder_t {
public:
    explicit nowhere_finder_t(karte_t* welt) : placefinder_t(welt, 0) {}
    bool is_tile_ok(koord, koord, climate_bits) const override { return false; }
};

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_place_finder_failed_search(benchmark::State& state) {
    karte_t world;
    world.init_tiles(SIZE, SIZE);
    nowhere_finder_t finder(&world);
    const koord start(SIZE / 2, SIZE / 2);
    double search = 0, scan = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        const koord found = finder.find_place(start, 1, 1, ALL_CLIMATES);
        benchmark::DoNotOptimize(found);
        search += seconds_since(t0);

        // Through the base class, as every user of an area test calls it.
        const placefinder_t* test = &finder;
        benchmark::DoNotOptimize(test);
        t0 = std::chrono::steady_clock::now();
        bool any = false;
        for (sint32 dy = -SIZE; dy <= SIZE; dy++) {
            for (sint32 dx = -SIZE; dx <= SIZE; dx++) {
                any |= test->is_area_ok(start + koord((sint16)dx, (sint16)dy), 1, 1, ALL_CLIMATES);
            }
        }
        benchmark::DoNotOptimize(any);
        scan += seconds_since(t0);
    }
    state.counters["search_ms"] = 1000.0 * search / (double)state.iterations();
    state.counters["scan_ms"] = 1000.0 * scan / (double)state.iterations();
    state.counters["ratio"] = scan > 0 ? search / scan : 0;
}
BENCHMARK(BM_place_finder_failed_search)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
