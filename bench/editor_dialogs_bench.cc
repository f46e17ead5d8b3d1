// The city building dialog's list of 2,000 city buildings filled (filters, ordered insertion by
// translated name, one row each) beside std::sort of the same descriptors by translated name
// (target within 2x).
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bauer/hausbauer.h"
#include "bench_screen.h"
#include "bench_stop_descs.h"
#include "dataobj/translator.h"
#include "gui/citybuilding_edit.h"
#include "gui/gui_theme.h"
#include "jorworld.h"

namespace {

// Mean seconds per sort iteration. It stays 0 until the sort benchmark has run, and the fill
// benchmark then reports no ratio.
double sort_seconds = 0;

struct houses_t {
    karte_t world;
    std::vector<const building_desc_t*> descs;
    citybuilding_edit_frame_t* dialog = nullptr;

    houses_t() {
        bench_screen::start_renderer();
        gui_theme_t::init_gui_defaults();
        world.init_tiles(4, 4);
        world.get_settings().set_use_timeline(0);
        char name[32];
        // 7919 shares no factor with 2000, so the 2000 numbers are all distinct: i = 1 gives
        // House1919, i = 2 gives House1838.
        for (int i = 0; i < 2000; i++) {
            // Names out of order, so that the insertion has work to do.
            snprintf(name, sizeof(name), "House%04d", (i * 7919) % 2000);
            // Kinds cycle through three consecutive enum values starting at city_res, and levels
            // run from 1 to 7.
            const building_tile_desc_t* t = bench_descs::make_building_tile(
                name, uint8(building_desc_t::city_res + i % 3), uint16(1 + i % 7), 0, 0, 0);
            hausbauer_t::register_desc(const_cast<building_desc_t*>(t->get_desc()));
        }
        hausbauer_t::successfully_loaded();
        for (building_desc_t::btype k :
             {building_desc_t::city_res, building_desc_t::city_com, building_desc_t::city_ind}) {
            for (const building_desc_t* d : *hausbauer_t::get_citybuilding_list(k)) descs.push_back(d);
        }
        dialog = new citybuilding_edit_frame_t(nullptr);
        // The later count check needs buildings of all three kinds listed; 666 of the 2000 are
        // city_ind.
        dialog->bt_ind.pressed = true;
    }
};

// Built on the first call and never deleted, so both benchmarks share one world and no destructor
// runs at exit.
houses_t& houses() {
    static houses_t* h = new houses_t();
    return *h;
}

void BM_sort_2000_city_buildings_by_translated_name(benchmark::State& state) {
    houses_t& h = houses();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // A fresh copy each time, since sorting in place would hand the next iteration sorted
        // input. The copy is part of the measured time.
        std::vector<const building_desc_t*> v = h.descs;
        std::sort(v.begin(), v.end(), [](const building_desc_t* a, const building_desc_t* b) {
            return strcmp(translator::translate(a->get_name()), translator::translate(b->get_name())) < 0;
        });
        benchmark::DoNotOptimize(v.data());
    }
    const std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
    sort_seconds = state.iterations() ? d.count() / double(state.iterations()) : 0;
}
// Registered before the fill benchmark because the library by default runs benchmarks in
// registration order, and the ratio needs sort_seconds.
BENCHMARK(BM_sort_2000_city_buildings_by_translated_name)->Unit(benchmark::kMicrosecond);

void BM_fill_the_city_building_list_of_2000(benchmark::State& state) {
    houses_t& h = houses();
    const auto start = std::chrono::steady_clock::now();
    // The same dialog is refilled each time, so a fill must replace the old rows for the count
    // below to hold.
    for (auto _ : state) h.dialog->fill_list(true);
    const std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
    if (h.dialog->get_building_list().get_count() != 2000) state.SkipWithError("not every building listed");
    // A fill of 3 ms against a sort of 2 ms reports 1.5.
    if (sort_seconds > 0 && state.iterations())
        state.counters["ratio"] = d.count() / double(state.iterations()) / sort_seconds;
}
BENCHMARK(BM_fill_the_city_building_list_of_2000)->Unit(benchmark::kMicrosecond);

} // namespace
