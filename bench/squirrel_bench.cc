// Script interpreter hot paths: recursive calls, table inserts and lookups, method calls with
// field updates and the default sort, each a small script compiled once and called per iteration.
// The baseline is the same call loop written in C++, so the ratio shows the interpreter's cost.
#include <benchmark/benchmark.h>
#include <cstring>

#include "squirrel/squirrel.h"

namespace {

const char* fib_script = "function fib(n) { return n < 2 ? n : fib(n - 1) + fib(n - 2) }\nreturn fib(18)";
const char* table_script = "local t = {}\nfor (local i = 0; i < 2000; i++) t[i * 7] <- i\n"
                           "local s = 0\nfor (local i = 0; i < 2000; i++) s += t[i * 7]\n"
                           "local u = {}\nfor (local i = 0; i < 500; i++) u[\"k\" + i] <- i\nreturn s";
const char* class_script = "class C { n = 0; function bump() { n += 1; return n } }\n"
                           "class D extends C { function bump() { return base.bump() } }\n"
                           "local a = C(), b = D(), acc = 0\n"
                           "for (local i = 0; i < 2000; i++) acc += ((i & 1) ? a : b).bump()\nreturn acc";
const char* sort_script =
    "local a = array(2000), x = 1\n"
    "for (local i = 0; i < 2000; i++) { x = (x * 1103515245 + 12345) & 0x7FFFFFFF; a[i] = x }\n"
    "a.sort()\nreturn a[0]";

// Runs the compiled script once per iteration; counted against a budget that never runs out.
void run_script(benchmark::State& state, const char* src, bool restricted) {
    HSQUIRRELVM v = sq_open(1024);
    if (SQ_FAILED(sq_compilebuffer(v, src, (SQInteger)strlen(src), "bench.nut", SQFalse))) {
        state.SkipWithError("compile failed");
        sq_close(v);
        return;
    }
    for (auto _ : state) {
        sq_push(v, -1);
        sq_pushroottable(v);
        if (restricted) {
            sq_set_ops_remaining(v, 0);
            sq_call_restricted(v, 1, SQTrue, SQTrue, 1000000000);
        } else {
            sq_set_ops_remaining(v, INT64_MAX / 2);
            sq_call(v, 1, SQTrue, SQTrue);
        }
        sq_pop(v, 2);
    }
    sq_close(v);
}

int fib_native(int n) {
    return n < 2 ? n : fib_native(n - 1) + fib_native(n - 2);
}

void BM_squirrel_baseline_native_fib(benchmark::State& state) {
    for (auto _ : state) {
        int n = 18;
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(fib_native(n));
    }
}
BENCHMARK(BM_squirrel_baseline_native_fib);

void BM_squirrel_fib(benchmark::State& state) {
    run_script(state, fib_script, false);
}
void BM_squirrel_fib_restricted(benchmark::State& state) {
    run_script(state, fib_script, true);
}
void BM_squirrel_tables(benchmark::State& state) {
    run_script(state, table_script, false);
}
void BM_squirrel_classes(benchmark::State& state) {
    run_script(state, class_script, false);
}
void BM_squirrel_sort(benchmark::State& state) {
    run_script(state, sort_script, false);
}
BENCHMARK(BM_squirrel_fib);
BENCHMARK(BM_squirrel_fib_restricted);
BENCHMARK(BM_squirrel_tables);
BENCHMARK(BM_squirrel_classes);
BENCHMARK(BM_squirrel_sort);

} // namespace
