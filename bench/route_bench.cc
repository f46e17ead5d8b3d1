// The vehicle route search against a plain binary-heap A* over the same grounds, in the same
// run: road lattices of about 10k and 100k way tiles with walls that make the routes about
// 500 tiles long (the same walls on both, so the searches differ only in the map size), and ships over 200 x
// 200 tiles of water (the plain search expands every water tile in all directions, the ship search prunes
// open water). Counters: "nodes_per_s" (neighbours examined per second), "ratio" (plain nodes/s over route_t
// nodes/s, target at most 3), "ns_per_node", and "allocs_per_search" of warm searches (target 0). Compare
// ns_per_node of the 100k network with the 10k one (target at most 1.5 times).
// BM_route_town_roads: the searches over roads between the towns of a generated world of the
// genre's content (512 x 512, 108 towns, through the road snapshot as the road building between
// towns runs them): "ns_per_search", "route_tiles" and "ns_per_route_tile".
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <queue>
#include <vector>

#include "boden/boden.h"
#include "boden/grund.h"
#include "boden/wasser.h"
#include "boden/wege/weg.h"
#include "bauer/vehikelbauer.h"
#include "dataobj/environment.h"
#include "dataobj/koord.h"
#include "dataobj/route.h"
#include "dataobj/route_step_cache.h"
#include "dataobj/test_driver.h"
#include "descriptor/vehicle_desc.h"
#include "genre_world.h"
#include "jorcity.h"
#include "jorplan.h"
#include "jorworld.h"
#include "plain_astar.h"
#include "utils/jorrandom.h"
#include "vehicle/vehicle.h"

// Counts the calls of the C allocator on this thread (new[] and malloc both end there). Under
// the address sanitizer its allocation hook counts; otherwise malloc is wrapped.
static thread_local __attribute__((tls_model("initial-exec"))) uint64_t thread_allocations = 0;
#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
static void count_allocation(const volatile void*, size_t) {
    thread_allocations++;
}
static const int hooks_installed = __sanitizer_install_malloc_and_free_hooks(count_allocation, nullptr);
#else
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void* malloc(size_t n) {
    thread_allocations++;
    return __libc_malloc(n);
}
extern "C" void* calloc(size_t n, size_t s) {
    thread_allocations++;
    return __libc_calloc(n, s);
}
extern "C" void* realloc(void* p, size_t n) {
    thread_allocations++;
    return __libc_realloc(p, n);
}
#endif

namespace {

using clock_type = std::chrono::steady_clock;

// Enters road or water grounds; every step costs 1. Counts the neighbours examined.
class bench_driver_t : public test_driver_t {
public:
    explicit bench_driver_t(waytype_t wt) : wt(wt) {}
    mutable uint64_t examined = 0;
    bool check_next_tile(const grund_t* gr) const override {
        examined++;
        return wt == water_wt ? gr->is_water() : gr->hat_weg(wt);
    }
    ribi_t::ribi get_ribi(const grund_t* gr) const override { return gr->get_weg_ribi(wt); }
    waytype_t get_waytype() const override { return wt; }
    int get_cost(const grund_t*, const weg_t*, sint32, ribi_t::ribi) override { return 1; }
    bool is_target(const grund_t*, const grund_t*) override { return false; }
    waytype_t wt;
};

bool lattice_road(sint16 x, sint16 y) {
    // Streets every fourth row and column; walls every 32 columns, reaching alternately down
    // from the top edge to row 108 and from row 4 to row 300 (past the bottom of the small map;
    // on the large one the way round below is longer), so routes zigzag the same on both.
    if (x % 64 == 16 && y < 108) return false;
    if (x % 64 == 48 && y >= 4 && y < 300) return false;
    return x % 4 == 0 || y % 4 == 0;
}

std::unique_ptr<karte_t> make_world(sint16 size, bool water) {
    auto world = std::make_unique<karte_t>();
    world->get_settings().set_max_route_steps(1000000);
    world->init_tiles(size, size);
    for (sint16 y = 0; y < size; y++)
        for (sint16 x = 0; x < size; x++) {
            planquadrat_t* plan = world->access(koord(x, y));
            plan->set_climate(water ? water_climate : temperate_climate);
            grund_t* gr = water ? (grund_t*)new wasser_t(koord3d(x, y, world->get_groundwater()))
                                : (grund_t*)new boden_t(koord3d(x, y, 0), slope_t::flat);
            plan->kartenboden_setzen(gr, true);
        }
    for (sint16 y = 0; y < size; y++)
        for (sint16 x = 0; x < size; x++) {
            grund_t* gr = world->lookup_kartenboden(koord(x, y));
            if (water) {
                gr->calc_image();
                continue;
            }
            if (!lattice_road(x, y)) continue;
            ribi_t::ribi r = 0;
            for (ribi_t::ribi d : ribi_t::nsew) {
                const koord n = koord(x, y) + koord(d);
                if (world->is_within_limits(n) && lattice_road(n.x, n.y)) r |= d;
            }
            gr->neuen_weg_bauen(weg_t::alloc(road_wt), r, nullptr);
        }
    return world;
}

using plain_astar_t = plain_astar_tpl<bench_driver_t>;

struct pair_t {
    koord from, to;
};

// Runs route_t and the plain A* over the same pairs; reports both as counters.
void compare(benchmark::State& state, sint16 size, bool water, const std::vector<pair_t>& pairs) {
    auto world = make_world(size, water);
    const waytype_t wt = water ? water_wt : road_wt;
    bench_driver_t ours(wt), plain_driver(wt);
    plain_astar_t plain(world.get());
    route_t route;
    auto pos = [&](koord k) { return world->lookup_kartenboden(k)->get_pos(); };
    // Warm up pools, heaps, the marker and the route's storage.
    for (const pair_t& p : pairs) {
        if (route.calc_route(world.get(), pos(p.from), pos(p.to), &ours, 100, 1) != route_t::valid_route)
            state.SkipWithError("no route");
        plain.search(pos(p.from), pos(p.to), plain_driver);
    }
    ours.examined = plain_driver.examined = 0;
    double ours_s = 0, plain_s = 0;
    uint64_t allocations = 0, searches = 0, route_tiles = 0;
    for (auto _ : state) {
        for (const pair_t& p : pairs) {
            const uint64_t before = thread_allocations;
            const auto t0 = clock_type::now();
            route.calc_route(world.get(), pos(p.from), pos(p.to), &ours, 100, 1);
            const auto t1 = clock_type::now();
            allocations += thread_allocations - before;
            route_tiles += route.get_count();
            searches++;
            plain.search(pos(p.from), pos(p.to), plain_driver);
            const auto t2 = clock_type::now();
            ours_s += std::chrono::duration<double>(t1 - t0).count();
            plain_s += std::chrono::duration<double>(t2 - t1).count();
        }
    }
    const double ours_rate = (double)ours.examined / ours_s;
    const double plain_rate = (double)plain_driver.examined / plain_s;
    state.counters["searches_per_s"] = (double)searches / ours_s;
    state.counters["route_tiles"] = (double)route_tiles / (double)searches;
    state.counters["nodes_per_search"] = (double)ours.examined / (double)searches;
    state.counters["plain_nodes_per_search"] = (double)plain_driver.examined / (double)searches;
    state.counters["nodes_per_s"] = ours_rate;
    state.counters["plain_nodes_per_s"] = plain_rate;
    state.counters["ratio"] = plain_rate / ours_rate;
    state.counters["time_ratio"] = ours_s / plain_s;
    state.counters["ns_per_node"] = 1e9 * ours_s / (double)ours.examined;
    state.counters["allocs_per_search"] = (double)allocations / (double)searches;
}

std::vector<pair_t> lattice_pairs() {
    std::vector<pair_t> pairs;
    for (sint16 j = 0; j < 4; j++)
        pairs.push_back({koord((sint16)(4 * j), 0), koord((sint16)(4 * j + 96), 0)});
    return pairs;
}

void BM_route_roads_10k(benchmark::State& state) {
    compare(state, 152, false, lattice_pairs()); // 152² × 7/16 ≈ 10.1k road tiles
}
void BM_route_roads_100k(benchmark::State& state) {
    compare(state, 480, false, lattice_pairs()); // 480² × 7/16 ≈ 100.8k road tiles
}
void BM_route_ships_200(benchmark::State& state) {
    compare(
        state, 200, true,
        {{koord(0, 0), koord(199, 199)}, {koord(10, 190), koord(190, 10)}, {koord(0, 100), koord(199, 90)}});
}

double thread_seconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}

void BM_route_town_roads(benchmark::State& state) {
    if (!genre_world::load_rules()) {
        state.SkipWithError("demo pak set not found");
        return;
    }
    bench_world::generated_world_settings_t program_settings;
    env_t::num_threads = 1;
    const sint16 n = 512;
    karte_t world;
    settings_t s = genre_world::bare_land_settings(n);
    setjorrand(4711, 0xFFFFFFFFu);
    world.init(&s, nullptr);
    world.distribute_groundobjs_cities(108, world.get_settings().get_mean_citizen_count(), 0, 0);
    // The driver of the road building between towns: fast, so that every road costs the same.
    const vehicle_desc_t driver_desc(road_wt, 500, vehicle_desc_t::diesel);
    vehicle_t* driver =
        vehicle_builder_t::build(koord3d::invalid, world.get_public_player(), nullptr, &driver_desc);
    driver->set_flag(obj_t::not_on_map);
    route_step_cache_t squares;
    squares.fill(&world, driver, driver_desc.get_topspeed());
    std::vector<koord3d> ends;
    for (const stadt_t* c : world.get_cities()) {
        const grund_t* gr = world.lookup_kartenboden(c->get_townhall_road());
        if (gr && gr->hat_weg(road_wt)) ends.push_back(gr->get_pos());
    }
    std::vector<std::pair<koord3d, koord3d>> pairs;
    for (size_t i = 0; i < ends.size(); i++)
        for (size_t j = i + 1; j < ends.size(); j++)
            if ((sint32)koord_distance(ends[i], ends[j]) < env_t::intercity_road_length)
                pairs.push_back({ends[i], ends[j]});
    route_t route;
    route.set_step_cache(&squares);
    uint64_t searches = 0, tiles = 0;
    double seconds = 0;
    for (auto _ : state) {
        for (const auto& p : pairs) {
            // The thread's own time: on a busy machine the wall clock counts the others' work.
            const double t0 = thread_seconds();
            const route_t::route_result_t r =
                route.calc_route(&world, p.first, p.second, driver, driver_desc.get_topspeed(), 0);
            seconds += thread_seconds() - t0;
            searches++;
            if (r != route_t::no_route) tiles += route.get_count();
        }
    }
    delete driver;
    stadt_t::cityrules_reset();
    state.counters["pairs"] = (double)pairs.size();
    state.counters["ns_per_search"] = 1e9 * seconds / (double)std::max<uint64_t>(searches, 1);
    state.counters["route_tiles"] = (double)tiles / (double)std::max<uint64_t>(searches, 1);
    state.counters["ns_per_route_tile"] = 1e9 * seconds / (double)std::max<uint64_t>(tiles, 1);
}

BENCHMARK(BM_route_town_roads)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_route_roads_10k)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_route_roads_100k)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_route_ships_200)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
