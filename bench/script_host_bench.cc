// The script host's own cost: an empty forced call by name against a bare call of the same
// closure, and 10,000 position values built as "coord3d" instances against 10,000 integers,
// garbage collection included. Compare each pair's times as a ratio.
#include <benchmark/benchmark.h>

#include "dataobj/koord3d.h"
#include "script/api_param.h"
#include "script/script.h"

namespace {

const char* base_script = JOR_SOURCE_DIR "/data/script/script_base.nut";

// A host with the base script and an empty function "f".
struct bench_host_t {
    script_vm_t host{"/nonexistent", nullptr};
    bool ok = false;
    bench_host_t() {
        ok = host.call_script(base_script) == nullptr && host.eval_string("function f() {}") == nullptr;
    }
};

void BM_host_empty_force_call(benchmark::State& state) {
    bench_host_t b;
    if (!b.ok) return state.SkipWithError("base script not loaded");
    for (auto _ : state) benchmark::DoNotOptimize(b.host.call_function(script_vm_t::FORCE, "f"));
}
BENCHMARK(BM_host_empty_force_call);

void BM_host_bare_sq_call_baseline(benchmark::State& state) {
    bench_host_t b;
    if (!b.ok) return state.SkipWithError("base script not loaded");
    HSQUIRRELVM vm = b.host.get_vm();
    sq_pushroottable(vm);
    sq_pushstring(vm, "f", -1);
    sq_get(vm, -2);
    for (auto _ : state) {
        sq_push(vm, -1);
        sq_pushroottable(vm);
        sq_set_ops_remaining(vm, 1000000);
        benchmark::DoNotOptimize(sq_call(vm, 1, SQFalse, SQTrue));
        sq_poptop(vm);
    }
    sq_settop(vm, 0);
}
BENCHMARK(BM_host_bare_sq_call_baseline);

void BM_host_push_10000_coord3d(benchmark::State& state) {
    bench_host_t b;
    if (!b.ok) return state.SkipWithError("base script not loaded");
    HSQUIRRELVM vm = b.host.get_vm();
    for (auto _ : state) {
        for (int i = 0; i < 10000; i++) {
            sq_set_ops_remaining(vm, 100000);
            script_api::param<koord3d>::push(vm, koord3d((sint16)(i & 127), (sint16)(i >> 7), 0));
            sq_poptop(vm);
        }
        sq_collectgarbage(vm);
    }
}
BENCHMARK(BM_host_push_10000_coord3d);

void BM_host_push_10000_integers_baseline(benchmark::State& state) {
    bench_host_t b;
    if (!b.ok) return state.SkipWithError("base script not loaded");
    HSQUIRRELVM vm = b.host.get_vm();
    for (auto _ : state) {
        for (int i = 0; i < 10000; i++) {
            script_api::param<sint32>::push(vm, i);
            sq_poptop(vm);
        }
        sq_collectgarbage(vm);
    }
}
BENCHMARK(BM_host_push_10000_integers_baseline);

} // namespace
