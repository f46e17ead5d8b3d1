// Walking the world's 10,000 convoys from a script: foreach over world.get_convoy_list() against
// making convoy_x(id) from a plain array of the same ids. Compare the two times as a ratio.
#include <benchmark/benchmark.h>

#include <memory>

#include "jorconvoi.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "script_bench_kit.h"

namespace {

const char* loops =
    "function list_walk() { local n = 0; foreach (c in world.get_convoy_list()) n += c.id; return n }\n"
    "function array_walk() { local n = 0; foreach (id in ::ids) n += convoy_x(id).id; return n }\n"
    "::ids <- []\n"
    "foreach (c in world.get_convoy_list()) ::ids.append(c.id)\n";

// A small world whose company 3 owns 10,000 convoys without vehicles, and its script.
struct convoy_world_t {
    std::unique_ptr<karte_t> world = std::make_unique<karte_t>();
    script_bench::script_t script;
    bool ok = false;
    convoy_world_t() {
        world->init_tiles(16, 16);
        script_bench::flat_world(*world, 16, 16);
        world->set_player(3, new player_t(3));
        for (int i = 0; i < 10000; i++) new convoi_t(world->get_player(3));
        ok = world->convoys().get_count() == 10000 && script.start(loops);
    }
    ~convoy_world_t() {
        script.stop();
        world.reset();
    }
    // Runs the walk name; false when it raised or summed nothing.
    bool run(const char* name) {
        SQInteger sum = 0;
        return script.call(name, {}, &sum) >= 0 && sum > 0;
    }
};

void run_walk(benchmark::State& state, const char* name) {
    convoy_world_t b;
    if (!b.ok) return state.SkipWithError("script interface not set up");
    for (auto _ : state)
        if (!b.run(name)) return state.SkipWithError("the walk raised an error");
}

void BM_convoy_list_foreach_10000(benchmark::State& state) {
    run_walk(state, "list_walk");
}
BENCHMARK(BM_convoy_list_foreach_10000)->Unit(benchmark::kMillisecond);

void BM_convoy_x_from_array_10000_baseline(benchmark::State& state) {
    run_walk(state, "array_walk");
}
BENCHMARK(BM_convoy_x_from_array_10000_baseline)->Unit(benchmark::kMillisecond);

} // namespace
