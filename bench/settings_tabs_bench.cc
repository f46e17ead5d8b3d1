// The settings editor's six tabs built from one settings object (about 180 rows) beside a plain
// copy of the settings, to report what opening or reloading the editor costs.
#include <benchmark/benchmark.h>
#include <chrono>

#include "bench_screen.h"
#include "dataobj/settings.h"
#include "gui/gui_theme.h"
#include "gui/settings_climates_stats.h"
#include "gui/settings_costs_stats.h"
#include "gui/settings_display_stats.h"
#include "gui/settings_economy_stats.h"
#include "gui/settings_general_stats.h"
#include "gui/settings_routing_stats.h"

namespace {

// Times a plain copy of the settings first and leaves its seconds per iteration in this shared
// variable, by which the tab benchmark then divides its own time. The library runs benchmarks in
// the order they are registered, so the copy must stay registered ahead of the tabs. Zero stands
// for "no baseline measured", as when a filter leaves the copy out, and then no ratio is reported.
double copy_seconds = 0;

// Wall time since start shared over the iterations: 3 s over 1500 iterations gives 0.002. A run
// without iterations gives 0 instead of dividing by zero.
double seconds_per_iteration(std::chrono::steady_clock::time_point start, benchmark::State& state) {
    const std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
    return state.iterations() ? d.count() / double(state.iterations()) : 0;
}

void BM_copy_settings(benchmark::State& state) {
    settings_t from, to;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        to = from;
        benchmark::DoNotOptimize(&to);
    }
    copy_seconds = seconds_per_iteration(start, state);
}
BENCHMARK(BM_copy_settings);

void BM_build_six_settings_tabs(benchmark::State& state) {
    bench_screen::start_renderer();
    gui_theme_t::init_gui_defaults();
    settings_t sets;
    settings_general_stats_t general;
    settings_display_stats_t display;
    settings_economy_stats_t economy;
    settings_routing_stats_t routing;
    settings_costs_stats_t costs;
    settings_climates_stats_t climates;
    // The tabs are constructed by now, so the ratio covers their init calls but not their
    // constructors.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        general.init(&sets);
        display.init(&sets);
        economy.init(&sets);
        routing.init(&sets);
        costs.init(&sets);
        climates.init(&sets);
        benchmark::DoNotOptimize(&climates);
    }
    if (copy_seconds > 0) state.counters["ratio"] = seconds_per_iteration(start, state) / copy_seconds;
}
BENCHMARK(BM_build_six_settings_tabs)->Unit(benchmark::kMicrosecond);

} // namespace
