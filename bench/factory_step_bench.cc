// The factory production step of the demo factories on a flat map, all schemes mixed, against a
// baseline measured in the same run: the step's own weighted-statistics booking alone. Reports
// nanoseconds per factory step, the ratio to the baseline and the allocations counted after
// warm-up (none are allowed).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_world.h"
#include "bauer/fabrikbauer.h"
#include "boden/boden.h"
#include "descriptor/ground_desc.h"
#include "descriptor/reader/obj_reader.h"
#include "jorfab.h"
#include "jorworld.h"

// This thread's allocations so far, counted by the program's replaced operator new.
uint64_t bench_allocation_count();

namespace {

// A 64 x 64 flat world with every demo factory kind built in rows, stocked half full.
struct factory_world_t {
    karte_t world;
    std::vector<fabrik_t*> factories;
    explicit factory_world_t(uint8 just_in_time) {
        world.init_tiles(64, 64);
        for (sint16 y = 0; y < 64; y++)
            for (sint16 x = 0; x < 64; x++)
                world.access(koord(x, y))
                    ->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
        world.get_settings().set_just_in_time(just_in_time);
        factory_builder_t::new_world();
        const char* kinds[] = {"Kohlebergwerk", "Eisenerzmine", "Stahlwerk", "Holzfarm",
                               "Moebelfabrik",  "Moebelhaus",   "Schmiede",  "Coal Power Plant"};
        sint16 x = 1, y = 1;
        for (int round = 0; round < 6; round++) {
            for (const char* name : kinds) {
                const factory_desc_t* d = factory_builder_t::get_desc(name);
                if (!d) continue;
                fabrik_t* f = new fabrik_t(koord3d(x, y, 0), nullptr, d, -1);
                f->build(0, false, false);
                world.add_fab(f);
                for (ware_production_t& w : f->access_input()) w.menge = w.max / 2;
                for (ware_production_t& w : f->access_output()) w.menge = w.max / 2;
                factories.push_back(f);
                x = (sint16)(x + 5);
                if (x > 58) {
                    x = 1;
                    y = (sint16)(y + 5);
                }
            }
        }
    }
};

void BM_factory_step(benchmark::State& state) {
    if (!bench_world::load_demo_set()) {
        state.SkipWithError("demo pak set not found");
        return;
    }
    factory_world_t w((uint8)state.range(0));
    // Warm-up: every factory through several distribution periods and ring turns.
    for (int i = 0; i < 200; i++)
        for (fabrik_t* f : w.factories) f->step(250);
    uint64_t steps = 0, allocations = 0;
    for (auto _ : state) {
        const uint64_t before = bench_allocation_count();
        for (fabrik_t* f : w.factories) f->step(250);
        allocations += bench_allocation_count() - before;
        steps += w.factories.size();
    }
    state.counters["ns_per_factory_step"] =
        benchmark::Counter((double)steps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocations_after_warmup"] = (double)allocations;
    state.counters["factories"] = (double)w.factories.size();
    state.SetItemsProcessed((int64_t)steps);
}

// Baseline: the weighted-sum booking every step does, over the same factories.
void BM_factory_step_baseline(benchmark::State& state) {
    if (!bench_world::load_demo_set()) {
        state.SkipWithError("demo pak set not found");
        return;
    }
    factory_world_t w((uint8)state.range(0));
    uint64_t steps = 0;
    for (auto _ : state) {
        for (fabrik_t* f : w.factories) f->book_weighted_sums(250);
        steps += w.factories.size();
    }
    state.counters["ns_per_factory_step"] =
        benchmark::Counter((double)steps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed((int64_t)steps);
}

} // namespace

BENCHMARK(BM_factory_step_baseline)->Arg(1)->Arg(2);
BENCHMARK(BM_factory_step)->Arg(1)->Arg(2);
