// Walking the world's 10,000 convoys from a script: foreach over world.get_convoy_list() against
// making convoy_x(id) from a plain array of the same ids. Compare the two times as a ratio.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "boden/boden.h"
#include "jorconvoi.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "script/api/api_const.h"
#include "script/coordinate_transform.h"
#include "script/export_objs.h"
#include "script/script.h"

namespace {

const char* loops =
    "function list_walk() { local n = 0; foreach (c in world.get_convoy_list()) n += c.id; return n }\n"
    "function array_walk() { local n = 0; foreach (id in ::ids) n += convoy_x(id).id; return n }\n"
    "::ids <- []\n"
    "foreach (c in world.get_convoy_list()) ::ids.append(c.id)\n";

// A small world whose company 3 owns 10,000 convoys without vehicles, and its script VM.
struct convoy_world_t {
    std::unique_ptr<karte_t> world = std::make_unique<karte_t>();
    std::unique_ptr<script_vm_t> host;
    std::vector<convoi_t*> convoys;
    bool ok = false;
    convoy_world_t() {
        world->init_tiles(16, 16);
        for (sint16 y = 0; y < 16; y++)
            for (sint16 x = 0; x < 16; x++)
                world->access(koord(x, y))
                    ->kartenboden_setzen(new boden_t(koord3d(koord(x, y), 0), slope_t::flat), true);
        world->set_player(3, new player_t(3));
        for (int i = 0; i < 10000; i++) convoys.push_back(new convoi_t(world->get_player(3)));
        script_api::coordinate_transform_t::rotation = 0;
        host = std::make_unique<script_vm_t>("/nonexistent", nullptr);
        HSQUIRRELVM vm = host->get_vm();
        export_global_constants(vm);
        ok = host->call_script(JOR_SOURCE_DIR "/data/script/script_base.nut") == nullptr;
        register_export_function(vm, false);
        host->set_my_player(3);
        sq_set_ops_remaining(vm, 1000000000);
        ok = ok && world->convoys().get_count() == 10000 && host->eval_string(loops) == nullptr;
    }
    ~convoy_world_t() {
        host.reset();
        world.reset();
    }
    bool run(const char* name) {
        HSQUIRRELVM vm = host->get_vm();
        sq_pushroottable(vm);
        sq_pushstring(vm, name, -1);
        sq_get(vm, -2);
        sq_pushroottable(vm);
        sq_set_ops_remaining(vm, 1000000000);
        const bool done = SQ_SUCCEEDED(sq_call(vm, 1, SQTrue, SQTrue));
        SQInteger sum = 0;
        if (done) sq_getinteger(vm, -1, &sum);
        sq_settop(vm, 0);
        return done && sum > 0;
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
