// Founding towns with the demo set and its city rules on new 512 x 512 worlds: 64 towns of
// 2,000 citizens, then 16 of 20,000, in the same run. Counters: microseconds per citizen of
// each, "ratio" the cost per citizen at 20,000 against that at 2,000 (target: at most 1.5),
// growth attempts per second over both, and the towns' building tiles.
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <string>

#include "boden/grund.h"
#include "dataobj/environment.h"
#include "descriptor/ground_desc.h"
#include "descriptor/reader/obj_reader.h"
#include "jorcity.h"
#include "jorworld.h"
#include "utils/jorrandom.h"

namespace {

using clock_type = std::chrono::steady_clock;
constexpr sint16 SIDE = 512;

std::string pak_folder() {
    return std::string(JOR_BUILD_DIR) + "/pak/";
}

bool load_demo_set() {
    // Another benchmark of this program may have loaded the pak set already.
    static const bool loaded =
        ground_desc_t::outside ||
        // The demo theme's interface skins first, as the program reads them (the set's check wants them).
        (obj_reader_t::read_file(JOR_BUILD_DIR "/themes/jorvalund-skins.pak"),
         obj_reader_t::load(pak_folder().c_str(), "Loading the demo set") && obj_reader_t::finish_loading());
    static bool rules = false;
    if (loaded && !rules) {
        std::string error;
        rules = stadt_t::cityrules_reload(pak_folder(), error);
    }
    return loaded && rules;
}

// A new world without towns, factories or trees; the same each time.
std::unique_ptr<karte_t> new_world() {
    auto world = std::make_unique<karte_t>();
    settings_t s;
    s.set_default_climates();
    s.set_size_x(SIDE);
    s.set_size_y(SIDE);
    s.set_map_number(33);
    s.set_city_count(0);
    s.set_factory_count(0);
    s.set_tourist_attractions(0);
    s.set_no_trees(true);
    s.set_use_timeline(0);
    env_t::river_types = 0;
    setjorrand(777, 0xFFFFFFFFu);
    world->init(&s, nullptr);
    return world;
}

// The flat land square nearest to k along growing squares around it.
koord land_near(const karte_t& world, koord k) {
    for (sint16 r = 0; r < 64; r++)
        for (sint16 dy = (sint16)-r; dy <= r; dy++)
            for (sint16 dx = (sint16)-r; dx <= r; dx++) {
                const grund_t* gr = world.lookup_kartenboden(k + koord(dx, dy));
                if (gr && !gr->is_water() && gr->get_grund_hang() == slope_t::flat) return k + koord(dx, dy);
            }
    return k;
}

struct run_t {
    double ms = 0;
    uint64 attempts = 0;
    uint64 citizens = 0;
    uint64 tiles = 0;
};

// Founds per_side x per_side towns of the given citizens on a grid over a new world.
run_t found_towns(sint16 per_side, sint32 citizens) {
    std::unique_ptr<karte_t> world = new_world();
    setjorrand(20261227, 0xFFFFFFFFu);
    const sint16 spacing = (sint16)(SIDE / per_side);
    run_t r;
    const uint64 attempts = stadt_t::growth_attempts;
    const auto start = clock_type::now();
    for (sint16 j = 0; j < per_side; j++)
        for (sint16 i = 0; i < per_side; i++) {
            const koord at = land_near(
                *world, koord((sint16)(spacing / 2 + i * spacing), (sint16)(spacing / 2 + j * spacing)));
            stadt_t* town = new stadt_t(world->get_public_player(), at, citizens);
            if (town->get_buildings().empty()) {
                delete town;
                continue;
            }
            world->add_city(town);
            town->finish_rd();
            r.citizens += (uint64)citizens;
            r.tiles += town->get_buildings().get_count();
        }
    r.ms = std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
    r.attempts = stadt_t::growth_attempts - attempts;
    return r;
}

void BM_city_founding(benchmark::State& state) {
    if (!load_demo_set()) {
        state.SkipWithError("demo pak set missing");
        return;
    }
    const uint8 saved_river_types = env_t::river_types;
    run_t small, large;
    for (auto _ : state) {
        small = found_towns(8, 2000);
        large = found_towns(4, 20000);
    }
    env_t::river_types = saved_river_types;
    const double small_us = small.citizens ? small.ms * 1000.0 / (double)small.citizens : 0;
    const double large_us = large.citizens ? large.ms * 1000.0 / (double)large.citizens : 0;
    state.counters["us_per_citizen_2000"] = small_us;
    state.counters["us_per_citizen_20000"] = large_us;
    state.counters["ratio"] = small_us > 0 ? large_us / small_us : 0;
    state.counters["attempts_per_s"] =
        (double)(small.attempts + large.attempts) * 1000.0 / (small.ms + large.ms);
    state.counters["attempts_per_citizen_2000"] =
        small.citizens ? (double)small.attempts / (double)small.citizens : 0;
    state.counters["attempts_per_citizen_20000"] =
        large.citizens ? (double)large.attempts / (double)large.citizens : 0;
    state.counters["tiles_2000"] = (double)small.tiles;
    state.counters["tiles_20000"] = (double)large.tiles;
    state.counters["towns"] = (double)(small.citizens / 2000 + large.citizens / 20000);
}
BENCHMARK(BM_city_founding)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
