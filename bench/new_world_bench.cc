// The new-world window's preview refresh (62 x 62 noise heights and their colours) beside the
// 3,844 terrain noise calls alone on the same points (target within 1.2x).
#include <benchmark/benchmark.h>
#include <chrono>

#include "dataobj/koord.h"
#include "dataobj/settings.h"
#include "gui/gui_theme.h"
#include "gui/welt.h"
#include "jorworld.h"
#include "utils/jorrandom.h"

namespace {

// Compares the preview refresh with the bare noise calls across two benchmarks, linked by this
// variable: the first stores its seconds per iteration here and the second divides by it. They
// must therefore run in the order they are registered, and without the first there is no ratio.
double noise_seconds = 0;

double seconds_per_iteration(std::chrono::steady_clock::time_point start, benchmark::State& state) {
    const std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
    // Gives 0 instead of dividing by zero when no iteration ran.
    return state.iterations() ? d.count() / double(state.iterations()) : 0;
}

void BM_3844_noise_heights(benchmark::State& state) {
    settings_t sets;
    // Whole-number steps keep the samples inside the map: for a size of 256 the step is 256 / 62 =
    // 4 and the last sample lies at 61 * 4 = 244.
    const sint32 dx = sets.get_size_x() / welt_gui_t::PREVIEW, dy = sets.get_size_y() / welt_gui_t::PREVIEW;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Seeded again in each pass, so all passes start from the same random state.
        setjorrand(0xFFFFFFFFu, (uint32)sets.get_map_number());
        sint32 sum = 0;
        for (int y = 0; y < welt_gui_t::PREVIEW; y++)
            for (int x = 0; x < welt_gui_t::PREVIEW; x++)
                sum +=
                    karte_t::perlin_hoehe(&sets, koord((sint16)(x * dx), (sint16)(y * dy)), koord::invalid);
        benchmark::DoNotOptimize(sum);
    }
    noise_seconds = seconds_per_iteration(start, state);
}
BENCHMARK(BM_3844_noise_heights)->Unit(benchmark::kMicrosecond);

void BM_new_world_preview_refresh(benchmark::State& state) {
    gui_theme_t::init_gui_defaults();
    settings_t sets;
    welt_gui_t dialog(&sets);
    // Started after the theme and dialog are set up, so only refreshes are timed.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        dialog.update_preview(false);
        benchmark::DoNotOptimize(dialog.get_preview().at(0, 0));
    }
    if (noise_seconds > 0) state.counters["ratio"] = seconds_per_iteration(start, state) / noise_seconds;
}
BENCHMARK(BM_new_world_preview_refresh)->Unit(benchmark::kMicrosecond);

} // namespace
