// The map's script classes against a native that reads the same identity slots: 10^6 calls of
// tile_x.is_water, and of a map_object_x method on a ground of eight objects (the instance's
// object last). Compare each method's time with its baseline as a ratio.
#include <benchmark/benchmark.h>

#include <memory>

#include "boden/grund.h"
#include "jorworld.h"
#include "obj/label.h"
#include "player/jorplay.h"
#include "script/api_class.h"
#include "script/api_param.h"
#include "script_bench_kit.h"

namespace {

// Reads "x", "y" and "z" of its argument as the tile conversion does, and answers false.
SQInteger read_slots(HSQUIRRELVM vm) {
    const koord3d pos = script_api::param<koord3d>::get(vm, 2);
    sq_pushbool(vm, pos == koord3d::invalid);
    return 1;
}

const char* loops =
    "function tile_method(n) { local t = tile_x(3, 3, 0); for (local i = 0; i < n; i++) t.is_water() }\n"
    "function tile_native(n) { local t = tile_x(3, 3, 0); for (local i = 0; i < n; i++) read_slots(t) }\n"
    "function object_method(n) { local o = tile_x(3, 3, 0).get_objects()[7]\n"
    "  for (local i = 0; i < n; i++) o.get_type() }\n"
    "function object_native(n) { local o = tile_x(3, 3, 0).get_objects()[7]\n"
    "  for (local i = 0; i < n; i++) read_slots(o) }\n";

// A 16 x 16 world with eight labels on (3, 3) and a company's script with the whole interface.
struct bench_world_t {
    std::unique_ptr<karte_t> world = std::make_unique<karte_t>();
    script_bench::script_t script;
    bool ok = false;
    bench_world_t() {
        world->init_tiles(16, 16);
        script_bench::flat_world(*world, 16, 16);
        world->set_player(3, new player_t(3));
        grund_t* gr = world->lookup_kartenboden(koord(3, 3));
        for (int i = 0; i < 8; i++) gr->obj_add(new label_t(gr->get_pos(), world->get_player(3), nullptr));
        ok = script.start(loops);
        HSQUIRRELVM vm = script.host->get_vm();
        sq_pushroottable(vm);
        script_api::register_function(vm, &read_slots, "read_slots", 2, ". .");
        sq_poptop(vm);
        ok = ok && gr->get_top() == 8;
    }
    ~bench_world_t() {
        script.stop();
        world.reset();
    }
    // Runs the loop function name for n rounds; false when it raised.
    bool run(const char* name, SQInteger n) { return script.call(name, {n}) >= 0; }
};

void run_loop(benchmark::State& state, const char* name) {
    bench_world_t b;
    if (!b.ok) return state.SkipWithError("script interface not set up");
    for (auto _ : state)
        if (!b.run(name, 1000000)) return state.SkipWithError("the loop raised an error");
}

void BM_tile_is_water_1e6(benchmark::State& state) {
    run_loop(state, "tile_method");
}
BENCHMARK(BM_tile_is_water_1e6)->Unit(benchmark::kMillisecond);

void BM_tile_slots_native_1e6_baseline(benchmark::State& state) {
    run_loop(state, "tile_native");
}
BENCHMARK(BM_tile_slots_native_1e6_baseline)->Unit(benchmark::kMillisecond);

void BM_map_object_get_type_of_8_1e6(benchmark::State& state) {
    run_loop(state, "object_method");
}
BENCHMARK(BM_map_object_get_type_of_8_1e6)->Unit(benchmark::kMillisecond);

void BM_map_object_slots_native_1e6_baseline(benchmark::State& state) {
    run_loop(state, "object_native");
}
BENCHMARK(BM_map_object_slots_native_1e6_baseline)->Unit(benchmark::kMillisecond);

} // namespace
