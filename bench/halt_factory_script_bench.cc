// The stop and factory script classes: a foreach over every factory of worlds with 1,000 and 2,000
// furniture factories (the walk must stay linear: doubling the factories at most 2.2 times the
// time), 10^6 calls of halt_x.get_owner beside making player_x(0) as often (at most 1.5 times), and
// the allocations of a statistics getter.
#include <benchmark/benchmark.h>

#include <memory>

#include "bauer/fabrikbauer.h"
#include "bench_world.h"
#include "jorfab.h"
#include "jorhalt.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "script_bench_kit.h"

// This thread's allocations so far (counted by the convoy benchmark's operator new).
uint64_t bench_allocation_count();

namespace {

const char* loops =
    "function walk(n) { local c = 0; for (local i = 0; i < n; i++) foreach (f in factory_list_x()) c++\n"
    "  return c }\n"
    "function owner(n) { local h = halt_x(::stop); for (local i = 0; i < n; i++) h.get_owner() }\n"
    "function make_player(n) { for (local i = 0; i < n; i++) player_x(0) }\n"
    "function stats(n) { local h = halt_x(::stop); for (local i = 0; i < n; i++) h.get_arrived() }\n";

// A 128 x 128 flat world with count furniture factories, one stop and a company's script.
struct script_world_t {
    std::unique_ptr<karte_t> world = std::make_unique<karte_t>();
    script_bench::script_t script;
    bool ok = false;
    explicit script_world_t(int count) {
        world->init_tiles(128, 128);
        bench_world::flat_ground(*world, 128, 128);
        world->set_player(3, new player_t(3));
        factory_builder_t::new_world();
        const factory_desc_t* d = factory_builder_t::get_desc("Moebelfabrik");
        int made = 0;
        for (sint16 y = 0; d && y + 1 < 128 && made < count; y = (sint16)(y + 2))
            for (sint16 x = 0; x + 2 < 128 && made < count; x = (sint16)(x + 3), made++) {
                fabrik_t* f = new fabrik_t(koord3d(x, y, 0), nullptr, d, 100);
                f->build(0, false, false);
                world->add_fab(f);
            }
        const halthandle_t stop = haltestelle_t::create(koord(1, 127), world->get_player(3));
        const std::string setup = std::string(loops) + "::stop <- " + std::to_string(stop.get_id()) + "\n";
        ok = made == count && script.start(setup.c_str());
    }
    ~script_world_t() {
        script.stop();
        world.reset();
    }
    // Runs the loop function name with n; false when it raised.
    bool run(const char* name, SQInteger n) { return script.call(name, {n}) >= 0; }
};

void run_loop(benchmark::State& state, int factories, const char* name, SQInteger n) {
    if (!bench_world::load_demo_set()) return state.SkipWithError("demo pak set not found");
    script_world_t w(factories);
    if (!w.ok) return state.SkipWithError("script world not set up");
    for (auto _ : state)
        if (!w.run(name, n)) return state.SkipWithError("the loop raised an error");
}

void BM_foreach_factory_list(benchmark::State& state) {
    run_loop(state, (int)state.range(0), "walk", 1);
    state.counters["factories"] = (double)state.range(0);
}
BENCHMARK(BM_foreach_factory_list)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_halt_get_owner_1e6(benchmark::State& state) {
    run_loop(state, 0, "owner", 1000000);
}
BENCHMARK(BM_halt_get_owner_1e6)->Unit(benchmark::kMillisecond);

void BM_make_player_x_1e6_baseline(benchmark::State& state) {
    run_loop(state, 0, "make_player", 1000000);
}
BENCHMARK(BM_make_player_x_1e6_baseline)->Unit(benchmark::kMillisecond);

// A month list of a stop 10^5 times; counter "allocs_per_call": the C++ allocations each call
// makes after the first (the script array it returns and nothing else).
void BM_halt_statistics_allocations(benchmark::State& state) {
    if (!bench_world::load_demo_set()) return state.SkipWithError("demo pak set not found");
    script_world_t w(0);
    if (!w.ok || !w.run("stats", 1)) return state.SkipWithError("script world not set up");
    uint64_t calls = 0, allocations = 0;
    for (auto _ : state) {
        const uint64_t before = bench_allocation_count();
        if (!w.run("stats", 100000)) return state.SkipWithError("the loop raised an error");
        allocations += bench_allocation_count() - before;
        calls += 100000;
    }
    state.counters["allocs_per_call"] = (double)allocations / (double)calls;
}
BENCHMARK(BM_halt_statistics_allocations)->Unit(benchmark::kMillisecond);

} // namespace
