// Generating new worlds with the demo set: 256², 1024² and 2048² landscapes on 1 and 8 threads,
// split by phase (counters in ms: heights, grounds and clean-up, water and lakes, climates with
// beaches, transitions and ground textures, rivers, trees and ground objects, cities with their
// roads). Counter "ratio" is the whole generation against a 256² world on the same threads in
// the same run, "area" the ratio of the areas: ratio / area below 1 means a phase grows slower
// than the map. The same phases run in the order of karte_t::enlarge_map.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "bauer/fabrikbauer.h"
#include "bench_world.h"
#include "dataobj/environment.h"
#include "genre_world.h"
#include "descriptor/ground_desc.h"
#include "descriptor/reader/obj_reader.h"
#include "boden/grund.h"
#include "jorworld.h"
#include "obj/baum.h"
#include "utils/jorrandom.h"

namespace {

using clock_type = std::chrono::steady_clock;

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
    return loaded;
}

struct phases_t {
    double heights = 0, grounds = 0, water = 0, climates = 0, rivers = 0, trees = 0, cities = 0;
    // Squares with a river, and towns built.
    long river_squares = 0, towns = 0;
    // A digest of every square's ground, climate, water and objects: equal digests mean the
    // same world.
    uint32 digest = 0;
    double total() const { return heights + grounds + water + climates + rivers + trees + cities; }
};

// One world of size x size through every phase; seconds per phase.
phases_t generate(sint16 size, uint8 threads) {
    env_t::num_threads = threads;
    env_t::river_types = 1;
    env_t::river_type[0] = "River";
    env_t::ground_object_probability = 10;
    env_t::moving_object_probability = 1000;
    env_t::intercity_road_length = 200;
    phases_t p;
    karte_t world;
    settings_t& s = world.get_settings();
    s.set_default_climates();
    s.set_map_number(33);
    s.set_size_x(size);
    s.set_size_y(size);
    // Rivers and towns as the new-world dialog proposes them for the map's size.
    s.set_river_number((sint16)(size / 64));
    s.set_city_count(size / 64);
    auto phase = [](double& into, auto&& f) {
        const auto start = clock_type::now();
        f();
        into = std::chrono::duration<double>(clock_type::now() - start).count();
    };
    setjorrand(1234, 33);
    phase(p.heights, [&] {
        world.init_tiles(size, size);
        init_perlin_map(size, size);
        world.world_xy_loop(&karte_t::perlin_hoehe_loop, karte_t::GRIDS_FLAG);
        exit_perlin_map();
    });
    phase(p.grounds, [&] {
        world.world_xy_loop(&karte_t::create_grounds_loop, 0);
        world.cleanup_karte(0, 0);
    });
    phase(p.water, [&] { world.create_lakes(0, 0); });
    phase(p.climates, [&] {
        world.init_height_to_climate();
        world.world_xy_loop(
            [&world](sint16 x_min, sint16 x_max, sint16 y_min, sint16 y_max) {
                for (sint16 y = y_min; y < y_max; y++)
                    for (sint16 x = x_min; x < x_max; x++) world.calc_climate(koord(x, y), false);
            },
            0);
        world.create_beaches(0, 0);
        ground_desc_t::init_ground_textures(&world);
        world.world_xy_loop(&karte_t::recalc_transitions_loop, 0);
    });
    phase(p.rivers, [&] { world.create_rivers(s.get_river_number()); });
    for (sint16 y = 0; y < size; y++)
        for (sint16 x = 0; x < size; x++)
            p.river_squares += world.lookup_kartenboden(x, y)->hat_weg(water_wt);
    env_t::river_types = 0;
    phase(p.cities, [&] {
        env_t::ground_object_probability = env_t::moving_object_probability = 0;
        world.distribute_groundobjs_cities(s.get_city_count(), 1600, 0, 0);
    });
    p.towns = world.get_city_count();
    phase(p.trees, [&] {
        env_t::ground_object_probability = 10;
        env_t::moving_object_probability = 1000;
        world.distribute_groundobjs_cities(0, 1600, 0, 0);
        baum_t::distribute_trees(3);
    });
    uint64 d = 1469598103934665603ull;
    auto mix = [&d](sint64 v) { d = (d ^ (uint64)v) * 1099511628211ull; };
    for (sint16 y = 0; y < size; y++) {
        for (sint16 x = 0; x < size; x++) {
            const grund_t* gr = world.lookup_kartenboden(x, y);
            mix(gr->get_hoehe());
            mix(gr->get_grund_hang());
            mix(gr->get_typ());
            mix(world.get_climate(koord(x, y)));
            mix(world.get_water_hgt(koord(x, y)));
            for (uint8 i = 0; i < gr->obj_count(); i++) {
                const obj_t* o = gr->obj_bei(i);
                mix(o->get_typ());
                mix(o->get_xoff());
                mix(o->get_yoff());
            }
        }
    }
    p.digest = (uint32)(d ^ (d >> 32));
    return p;
}

void BM_world_create(benchmark::State& state) {
    if (!load_demo_set()) {
        state.SkipWithError("demo pak set not found");
        return;
    }
    const sint16 size = (sint16)state.range(0);
    const uint8 threads = (uint8)state.range(1);
    phases_t p, base;
    for (auto _ : state) {
        base = generate(256, threads);
        p = generate(size, threads);
    }
    state.counters["heights_ms"] = p.heights * 1e3;
    state.counters["grounds_ms"] = p.grounds * 1e3;
    state.counters["water_ms"] = p.water * 1e3;
    state.counters["climates_ms"] = p.climates * 1e3;
    state.counters["rivers_ms"] = p.rivers * 1e3;
    state.counters["trees_ms"] = p.trees * 1e3;
    state.counters["cities_ms"] = p.cities * 1e3;
    state.counters["total_ms"] = p.total() * 1e3;
    state.counters["river_squares"] = (double)p.river_squares;
    state.counters["towns"] = (double)p.towns;
    std::fprintf(stderr, "world %d on %d threads: digest %08x\n", (int)size, (int)threads,
                 (unsigned)p.digest);
    state.counters["ratio"] = p.total() / base.total();
    state.counters["area"] = ((double)size * size) / (256.0 * 256.0);
}
BENCHMARK(BM_world_create)
    ->Args({256, 1})
    ->Args({256, 8})
    ->Args({1024, 1})
    ->Args({1024, 8})
    ->Args({2048, 1})
    ->Args({2048, 8})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The genre world's land alone as karte_t::init makes it (heights to transitions, no towns, trees
// or factories), then its trees and attractions on the bare land: the phases outside the towns,
// quick to profile. JOR_GENRE_SIZE picks the side; the argument is the thread count.
void BM_genre_land(benchmark::State& state) {
    if (!genre_world::load_rules()) {
        state.SkipWithError("demo pak set not found");
        return;
    }
    bench_world::generated_world_settings_t program_settings;
    env_t::num_threads = (uint8)state.range(0);
    const sint16 n = genre_world::side();
    double land = 0, trees = 0, attractions = 0;
    for (auto _ : state) {
        karte_t world;
        settings_t s = genre_world::bare_land_settings(n);
        setjorrand(4711, 0xFFFFFFFFu);
        genre_world::time_phase(land, [&] { world.init(&s, nullptr); });
        genre_world::time_phase(trees, [&] { baum_t::distribute_trees(3); });
        genre_world::time_phase(attractions, [&] {
            factory_builder_t::new_world();
            factory_builder_t::distribute_attractions(std::max(1, (int)(40.0 * n * n / (1024.0 * 1024.0))));
        });
    }
    factory_builder_t::new_world();
    state.counters["land_ms"] = land;
    state.counters["trees_ms"] = trees;
    state.counters["attractions_ms"] = attractions;
}
BENCHMARK(BM_genre_land)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
