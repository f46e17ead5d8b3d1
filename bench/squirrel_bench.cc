// Script interpreter hot paths: recursive calls, table inserts and lookups, method calls with
// field updates and the default sort, each a small script compiled once and called per iteration.
// The baseline is the same call loop written in C++, so the ratio shows the interpreter's cost.
// The string library's format and regexp search are measured against snprintf and a plain find.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <string>

#include "squirrel/sqstdlib/sqstdlib.h"
#include "squirrel/squirrel.h"

namespace {

const char* fib_script = "function fib(n) { return n < 2 ? n : fib(n - 1) + fib(n - 2) }\nreturn fib(18)";
const char* table_script = "local t = {}\nfor (local i = 0; i < 2000; i++) t[i * 7] <- i\n"
                           "local s = 0\nfor (local i = 0; i < 2000; i++) s += t[i * 7]\n"
                           "local u = {}\nfor (local i = 0; i < 500; i++) u[\"k\" + i] <- i\nreturn s";
// A route search's table of seen tiles: keys packed from x, y and height (x << 24 | y << 8 | z)
// over a 48 x 48 area, each inserted once and looked up three times.
const char* packed_key_script =
    "local seen = {}, n = 0\n"
    "for (local x = 100; x < 148; x++) for (local y = 200; y < 248; y++) seen[(x << 24) | (y << 8) | 4] <- "
    "n++\n"
    "local s = 0\n"
    "for (local r = 0; r < 3; r++) for (local x = 100; x < 148; x++) for (local y = 200; y < 248; y++)\n"
    "  if (((x << 24) | (y << 8) | 4) in seen) s += seen[(x << 24) | (y << 8) | 4]\n"
    "return s";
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
void BM_squirrel_packed_keys(benchmark::State& state) {
    run_script(state, packed_key_script, false);
}
void BM_squirrel_classes(benchmark::State& state) {
    run_script(state, class_script, false);
}
void BM_squirrel_sort(benchmark::State& state) {
    run_script(state, sort_script, false);
}
// The host's way of calling, with its budget that can run out, against the plain call.
void BM_squirrel_tables_restricted(benchmark::State& state) {
    run_script(state, table_script, true);
}
void BM_squirrel_classes_restricted(benchmark::State& state) {
    run_script(state, class_script, true);
}
void BM_squirrel_sort_restricted(benchmark::State& state) {
    run_script(state, sort_script, true);
}
BENCHMARK(BM_squirrel_fib);
BENCHMARK(BM_squirrel_fib_restricted);
BENCHMARK(BM_squirrel_tables);
BENCHMARK(BM_squirrel_tables_restricted);
BENCHMARK(BM_squirrel_packed_keys);
BENCHMARK(BM_squirrel_classes);
BENCHMARK(BM_squirrel_classes_restricted);
BENCHMARK(BM_squirrel_sort);
BENCHMARK(BM_squirrel_sort_restricted);

// ---- format ----

struct FormatCase {
    const char* format;
    SQInteger i;
    float f;
    const char* s;
};
const FormatCase format_cases[] = {{"%d items at %.2f each: %s", 1234, 3.25f, "rails"},
                                   {"%08x|%-10s|%5.1f%%", 0xBEEF, 99.5f, "depot"}};

void BM_squirrel_baseline_snprintf(benchmark::State& state) {
    const FormatCase& c = format_cases[state.range(0)];
    char buf[256];
    for (auto _ : state) {
        int n = state.range(0) == 0 ? snprintf(buf, sizeof buf, c.format, (int)c.i, (double)c.f, c.s)
                                    : snprintf(buf, sizeof buf, c.format, (unsigned)c.i, c.s, (double)c.f);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(buf);
    }
}
BENCHMARK(BM_squirrel_baseline_snprintf)->Arg(0)->Arg(1);

void BM_squirrel_format(benchmark::State& state) {
    const FormatCase& c = format_cases[state.range(0)];
    HSQUIRRELVM v = sq_open(64);
    sq_pushstring(v, c.format, -1);
    if (state.range(0) == 0) {
        sq_pushinteger(v, c.i);
        sq_pushfloat(v, c.f);
        sq_pushstring(v, c.s, -1);
    } else {
        sq_pushinteger(v, c.i);
        sq_pushstring(v, c.s, -1);
        sq_pushfloat(v, c.f);
    }
    for (auto _ : state) {
        SQInteger len = 0;
        SQChar* out = nullptr;
        if (SQ_FAILED(sqstd_format(v, 1, &len, &out))) {
            state.SkipWithError("format failed");
            break;
        }
        benchmark::DoNotOptimize(out);
    }
    sq_close(v);
}
BENCHMARK(BM_squirrel_format)->Arg(0)->Arg(1);

// ---- regexp ----

// A 4 KB line of words with the searched text near the end.
std::string haystack() {
    std::string t;
    while (t.size() < 4000) t += "the quick brown fox jumps over the lazy dog ";
    return t + "price 3.14 at station_12 ";
}
struct RegexpCase {
    const char* pattern;
    const char* literal; // what a plain scan looks for
};
const RegexpCase regexp_cases[] = {
    {"station_12", "station_12"}, {"[0-9]+\\.[0-9]+", "3.14"}, {"\\w+_\\d+", "station_12"}};

void BM_squirrel_baseline_find(benchmark::State& state) {
    std::string t = haystack();
    const char* lit = regexp_cases[state.range(0)].literal;
    for (auto _ : state) benchmark::DoNotOptimize(t.find(lit));
}
BENCHMARK(BM_squirrel_baseline_find)->Arg(0)->Arg(1)->Arg(2);

void BM_squirrel_regexp_search(benchmark::State& state) {
    HSQUIRRELVM v = sq_open(64);
    sq_pushroottable(v);
    sqstd_register_stringlib(v);
    std::string src = std::string("return regexp(@\"") + regexp_cases[state.range(0)].pattern + "\")";
    sq_set_ops_remaining(v, 1000);
    if (SQ_FAILED(sq_compilebuffer(v, src.c_str(), (SQInteger)src.size(), "bench.nut", SQFalse)) ||
        (sq_pushroottable(v), SQ_FAILED(sq_call(v, 1, SQTrue, SQFalse)))) {
        state.SkipWithError("regexp failed");
        sq_close(v);
        return;
    }
    // stack: root, main closure, regexp instance; fetch its search method
    sq_pushstring(v, "search", -1);
    sq_get(v, -2);
    std::string t = haystack();
    sq_pushstring(v, t.c_str(), (SQInteger)t.size());
    HSQOBJECT text;
    sq_getstackobj(v, -1, &text);
    SQInteger top = sq_gettop(v);
    for (auto _ : state) {
        sq_push(v, -2); // search
        sq_push(v, -4); // the regexp as this
        sq_pushobject(v, text);
        sq_set_ops_remaining(v, 1000);
        if (SQ_FAILED(sq_call(v, 2, SQTrue, SQFalse)) || sq_gettype(v, -1) != OT_TABLE) {
            state.SkipWithError("no match");
            break;
        }
        sq_settop(v, top);
    }
    sq_close(v);
}
BENCHMARK(BM_squirrel_regexp_search)->Arg(0)->Arg(1)->Arg(2);

} // namespace
