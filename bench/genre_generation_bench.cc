// Generating a world of the genre's scale by phase: the demo set with the city rules and speed
// bonuses loaded as at start, 1024 x 1024 with 432 towns and 880 factories (JOR_GENRE_SIZE picks
// another side, the content scaled with the area), the phases in the order of karte_t::init,
// on one thread and on four (the argument).
// Counters in ms per phase: land (a new world without content: heights to transitions), towns
// (founding, growth and the roads between them), trees, factories, attractions; "total_ms" and
// "over_land" (the whole over the land alone: content cost against map cost); "digest_hi" and
// "digest_lo" are the two halves of a digest of the world made, equal between builds that must
// make the same world. The towns phase in parts: "town_found_ms", "town_grow_ms", "town_join_ms"
// (roads joining the towns), "town_short_ms" (the shortcut pass), and of the two road parts
// "search_busy" (the share of the search rounds' thread time spent searching), "tail_ms" (of the
// rounds, the wall time after the first thread ran out of searches), "join_search_ms" (the
// joining roads' searches), "refresh_ms" (re-reading what built shortcuts changed), the searches
// run ahead, alone on the main thread, dropped and used by the walk, and the rounds.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>

#include "bauer/fabrikbauer.h"
#include "bauer/vehikelbauer.h"
#include "bench_screen.h"
#include "bench_world.h"
#include "boden/grund.h"
#include "dataobj/environment.h"
#include "jorcity.h"
#include "genre_world.h"
#include "jorfab.h"
#include "jorobj.h"
#include "jorworld.h"
#include "jorworld_town_times.h"
#include "obj/baum.h"
#include "utils/jorrandom.h"

namespace {

// Heights, grounds with their objects, towns, factories and the generator's state, as FNV-1a.
uint64 world_digest(const karte_t& world) {
    uint64 v = 1469598103934665603ull;
    auto mix = [&](uint64 x) {
        for (int i = 0; i < 8; i++, x >>= 8) v = (v ^ (x & 0xFF)) * 1099511628211ull;
    };
    auto mix_text = [&](const char* s) {
        for (; s && *s; s++) v = (v ^ (uint8)*s) * 1099511628211ull;
        v = (v ^ 0xFF) * 1099511628211ull;
    };
    const koord size = world.get_size();
    for (sint16 y = 0; y <= size.y; y++)
        for (sint16 x = 0; x <= size.x; x++) mix((uint64)(uint8)world.lookup_hgt(koord(x, y)));
    for (sint16 y = 0; y < size.y; y++)
        for (sint16 x = 0; x < size.x; x++) {
            const planquadrat_t* plan = world.access(koord(x, y));
            mix((uint64)(uint8)world.get_water_hgt(koord(x, y)));
            for (uint8 i = 0; i < plan->get_boden_count(); i++) {
                const grund_t* gr = plan->get_boden_bei(i);
                mix((uint64)gr->get_typ() << 16 | (uint64)gr->get_grund_hang() << 8 | (uint8)gr->get_pos().z);
                for (uint8 j = 0; j < gr->get_top(); j++) {
                    const obj_t* obj = gr->obj_bei(j);
                    mix((uint64)obj->get_typ() << 16 | (uint64)(uint8)obj->get_xoff() << 8 |
                        (uint8)obj->get_yoff());
                    mix_text(obj->get_name());
                }
            }
        }
    for (const stadt_t* city : world.get_cities()) {
        mix_text(city->get_name());
        mix((uint64)(uint16)city->get_pos().x << 16 | (uint16)city->get_pos().y);
        mix((uint64)city->get_einwohner());
        mix((uint64)city->get_buildings().get_count());
    }
    for (const fabrik_t* f : world.get_fab_list()) {
        mix_text(f->get_desc()->get_name());
        mix((uint64)(uint16)f->get_pos().x << 16 | (uint16)f->get_pos().y);
        for (koord k : f->get_lieferziele()) mix((uint64)(uint16)k.x << 16 | (uint16)k.y);
    }
    mix((uint64)get_random_seed());
    return v;
}

void BM_genre_generation(benchmark::State& state) {
    if (!genre_world::load_rules()) {
        state.SkipWithError("demo pak set not found");
        return;
    }
    bench_world::generated_world_settings_t program_settings;
    env_t::num_threads = (uint8)state.range(0);
    const sint16 n = genre_world::side();
    const double area = (double)n * n / (1024.0 * 1024.0);
    double land = 0, towns = 0, trees = 0, factories = 0, attractions = 0;
    uint32 town_count = 0, factory_count = 0;
    uint64 digest = 0;
    for (auto _ : state) {
        karte_t world;
        settings_t s = genre_world::bare_land_settings(n);
        const sint32 wanted = std::max(2, (int)(880 * area));
        setjorrand(4711, 0xFFFFFFFFu);
        // The land as a new world has it, with its date, companies and settings.
        genre_world::time_phase(land, [&] { world.init(&s, nullptr); });
        genre_world::time_phase(towns, [&] {
            world.distribute_groundobjs_cities(std::max(2, (int)(432 * area)),
                                               world.get_settings().get_mean_citizen_count(), 0, 0);
        });
        genre_world::time_phase(trees, [&] { baum_t::distribute_trees(3); });
        genre_world::time_phase(factories, [&] {
            factory_builder_t::new_world();
            int failures = 0;
            while ((sint32)world.get_fab_list().get_count() < wanted) {
                if (factory_builder_t::increase_industry_density(false)) {
                    failures = 0;
                } else if (++failures > 3) {
                    break;
                }
            }
        });
        genre_world::time_phase(
            attractions, [&] { factory_builder_t::distribute_attractions(std::max(1, (int)(40 * area))); });
        town_count = world.get_cities().get_count();
        factory_count = world.get_fab_list().get_count();
        digest = world_digest(world);
    }
    factory_builder_t::new_world();
    stadt_t::cityrules_reset();
    const double total = land + towns + trees + factories + attractions;
    state.counters["land_ms"] = land;
    state.counters["towns_ms"] = towns;
    state.counters["trees_ms"] = trees;
    state.counters["factories_ms"] = factories;
    state.counters["attractions_ms"] = attractions;
    state.counters["total_ms"] = total;
    state.counters["over_land"] = total / land;
    const town_phase_times_t& tt = town_phase_times_t::last();
    state.counters["town_found_ms"] = tt.founding_ms;
    state.counters["town_grow_ms"] = tt.growth_ms;
    state.counters["town_join_ms"] = tt.connect_ms;
    state.counters["town_short_ms"] = tt.shortcut_ms;
    state.counters["rounds_ms"] = tt.rounds_ms;
    state.counters["tail_ms"] = tt.tail_ms;
    state.counters["join_search_ms"] = tt.join_search_ms;
    state.counters["refresh_ms"] = tt.refresh_ms;
    state.counters["search_busy"] =
        tt.rounds_ms > 0 ? tt.busy_ms / (tt.rounds_ms * (double)state.range(0)) : 0;
    state.counters["rounds"] = tt.rounds;
    state.counters["searched_ahead"] = tt.searches_ahead;
    state.counters["searched_main"] = tt.searches_main;
    state.counters["stopped"] = tt.searches_stopped;
    state.counters["dropped"] = tt.answers_dropped;
    state.counters["dropped_between"] = tt.dropped_between;
    state.counters["answers_used"] = tt.answers_used;
    state.counters["roads_built"] = tt.roads_built;
    state.counters["towns"] = town_count;
    state.counters["factories"] = factory_count;
    state.counters["threads"] = (double)state.range(0);
    state.counters["digest_hi"] = (double)(uint32)(digest >> 32);
    state.counters["digest_lo"] = (double)(uint32)digest;
}
// On one thread and on the program's default of four.
BENCHMARK(BM_genre_generation)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
