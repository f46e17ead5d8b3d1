// Free-list block pairs (gimme_node then putback_node) against malloc/free pairs of the
// same sizes, from 1, 4 and 12 threads; compare the items per second of the two. And the
// pattern of the map-wide loops: every square of a 512 x 512 map takes a tree-sized and a
// small block in the row bands of world_xy_loop and gives them back in a second loop, on
// 1, 4 and 8 threads, with counter "ratio" = free-list speed / malloc speed in the same run.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "dataobj/environment.h"
#include "dataobj/freelist.h"
#include "jorworld.h"
#include "obj/baum.h"

namespace {

// The sizes of typical list nodes and small map objects, cycled through.
const size_t SIZES[] = {8, 12, 16, 24, 32, 48, 64, 96, 128};
const size_t NUM_SIZES = sizeof(SIZES) / sizeof(SIZES[0]);

void BM_freelist_pairs(benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state) {
        const size_t size = SIZES[i++ % NUM_SIZES];
        void* p = freelist_t::gimme_node(size);
        static_cast<char*>(p)[0] = 1;
        benchmark::DoNotOptimize(p);
        freelist_t::putback_node(size, p);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_malloc_pairs(benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state) {
        const size_t size = SIZES[i++ % NUM_SIZES];
        void* p = malloc(size);
        static_cast<char*>(p)[0] = 1;
        benchmark::DoNotOptimize(p);
        benchmark::ClobberMemory();
        free(p);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_freelist_pairs)->Threads(1)->Threads(4)->Threads(12)->UseRealTime();
BENCHMARK(BM_malloc_pairs)->Threads(1)->Threads(4)->Threads(12)->UseRealTime();

constexpr sint16 MAP = 512;
const size_t TREE = sizeof(baum_t);
const size_t SMALL = 16;

struct slot_t {
    void* tree;
    void* small;
};

// Seconds for one allocating loop and one freeing loop over the map.
template <class GET, class PUT>
double map_loops(karte_t& world, std::vector<slot_t>& slots, GET get, PUT put) {
    const auto start = std::chrono::steady_clock::now();
    world.world_xy_loop(
        [&](sint16 x_min, sint16 x_max, sint16 y_min, sint16 y_max) {
            for (sint16 y = y_min; y < y_max; y++)
                for (sint16 x = x_min; x < x_max; x++) {
                    slot_t& s = slots[(size_t)x + (size_t)y * MAP];
                    s.tree = get(TREE);
                    s.small = get(SMALL);
                    static_cast<char*>(s.tree)[0] = 1;
                    static_cast<char*>(s.small)[0] = 1;
                }
        },
        0);
    world.world_xy_loop(
        [&](sint16 x_min, sint16 x_max, sint16 y_min, sint16 y_max) {
            for (sint16 y = y_min; y < y_max; y++)
                for (sint16 x = x_min; x < x_max; x++) {
                    slot_t& s = slots[(size_t)x + (size_t)y * MAP];
                    put(TREE, s.tree);
                    put(SMALL, s.small);
                }
        },
        0);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_map_loop_blocks(benchmark::State& state) {
    const uint8 saved = env_t::num_threads;
    env_t::num_threads = (uint8)state.range(0);
    karte_t world;
    world.init_tiles(MAP, MAP);
    std::vector<slot_t> slots((size_t)MAP * MAP);
    double fl = 0, ml = 0;
    for (auto _ : state) {
        fl += map_loops(
            world, slots, [](size_t n) { return freelist_t::gimme_node(n); },
            [](size_t n, void* p) { freelist_t::putback_node(n, p); });
        ml += map_loops(
            world, slots, [](size_t n) { return malloc(n); }, [](size_t, void* p) { free(p); });
    }
    const double pairs = 2.0 * MAP * MAP * (double)state.iterations();
    state.counters["freelist_per_s"] = pairs / fl;
    state.counters["malloc_per_s"] = pairs / ml;
    state.counters["ratio"] = ml / fl;
    env_t::num_threads = saved;
}
BENCHMARK(BM_map_loop_blocks)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
