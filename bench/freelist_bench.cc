// Free-list block pairs (gimme_node then putback_node) against malloc/free pairs of the
// same sizes, from 1, 4 and 12 threads. Compare the items per second of the two.
#include <benchmark/benchmark.h>
#include <cstdlib>

#include "dataobj/freelist.h"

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

} // namespace
