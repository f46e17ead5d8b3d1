// A company's script planning and building on flat 256 x 256 land. BM_script_astar_200: an A*
// over 200 tiles by script (simple_heap_x, get_neighbour, is_allowed_step) beside the same search
// in C++ over the same step test, plain and while the project's scenario judges every step;
// counter "ratio" is script time over C++ time (target at most 10). BM_script_build_way_200: a
// straight road of 200 tiles by command_x.build_way beside the way tool called directly; counter
// "ratio" (target at most 1.2).
#include <benchmark/benchmark.h>

#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bauer/wegbauer.h"
#include "bench_screen.h"
#include "boden/grund.h"
#include "dataobj/environment.h"
#include "dataobj/scenario.h"
#include "jorplan.h"
#include "jortool.h"
#include "jorworld.h"
#include "player/finance.h"
#include "player/jorplay.h"
#include "script/api/script_heap.h"
#include "script/dynamic_string.h"
#include "script_bench_kit.h"

namespace {

// Thread CPU time in seconds: the machine is shared, so the two sides are timed by what they use.
double now() {
    // The clock counts the calling thread's work alone, so time spent waiting or on other threads
    // is left out. Its value means something only as a difference of two calls; 2 s and
    // 500,000,000 ns come back as 2.5.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}

// Run once when planning_world_t starts the script, so the global planner exists before a
// benchmark calls astar or build. A tile's key is x * 1024 + y, so (20, 20) is 20500, which stays
// unique while y is below 1024. The heap is never updated in place: a tile reached by a shorter
// way is inserted again and the later, stale entry is skipped through closed. astar resets the
// global nodes at each call, and the caller reads it afterwards. Height 2 must match the land
// planning_world_t makes.
const char* const planner_script =
    "::planner <- way_planner_x(player_x(3))\n"
    "planner.set_build_types(way_desc_x(\"road\"))\n"
    "::nodes <- 0\n"
    "function astar(fx, fy, tx, ty) {\n"
    "  local open = simple_heap_x(), g = {}, closed = {}, tiles = {}\n"
    "  local dirs = [dir.north, dir.east, dir.south, dir.west]\n"
    "  local k = fx * 1024 + fy\n"
    "  g[k] <- 0\n"
    "  tiles[k] <- tile_x(fx, fy, 2)\n"
    "  open.insert(abs(fx - tx) + abs(fy - ty), k)\n"
    "  nodes = 0\n"
    "  while (!open.is_empty()) {\n"
    "    k = open.pop().value\n"
    "    if (k in closed) continue\n"
    "    closed[k] <- true\n"
    "    nodes++\n"
    "    local t = tiles[k]\n"
    "    if (t.x == tx && t.y == ty) return g[k]\n"
    "    local ng = g[k] + 1\n"
    "    foreach (d in dirs) {\n"
    "      local n = t.get_neighbour(wt_all, d)\n"
    "      if (n == null || !planner.is_allowed_step(t, n)) continue\n"
    "      local nx = n.x, ny = n.y, nk = nx * 1024 + ny\n"
    "      if (nk in closed || ((nk in g) && g[nk] <= ng)) continue\n"
    "      g[nk] <- ng\n"
    "      tiles[nk] <- n\n"
    "      open.insert(ng + abs(nx - tx) + abs(ny - ty), nk)\n"
    "    }\n"
    "  }\n"
    "  return -1\n"
    "}\n"
    "function build(y) { return command_x.build_way(player_x(3), coord3d(10, y, 2), coord3d(209, y, 2), "
    "way_desc_x(\"road\"), true) }\n";

// The same search in C++: the same heap, the same neighbours, the same step test.
struct native_astar_t {
    // The world and the builder are borrowed and must outlive this object.
    const karte_t* world;
    way_builder_t& builder;
    // Steps from the start by tile key, with -1 for a tile not reached yet.
    std::vector<sint32> g;
    std::vector<uint8> closed;
    uint32 nodes = 0;

    // Both arrays are indexed by the same key as in the script: the largest, for (255, 255), is
    // 261375 and fits the 262144 entries. They are allocated here once, so a timed search pays for
    // refilling them but not for allocating them.
    native_astar_t(const karte_t* w, way_builder_t& b)
        : world(w), builder(b), g((size_t)256 * 1024), closed((size_t)256 * 1024) {}

    // Returns the number of steps of the shortest way, or -1 if the heap runs empty before the
    // target is taken. Each step counts 1 and the estimate is the distance along x plus y, which
    // never exceeds the steps still needed, so the first time the target is popped its count is
    // final.
    sint32 search(sint16 fx, sint16 fy, sint16 tx, sint16 ty) {
        std::fill(g.begin(), g.end(), -1);
        std::fill(closed.begin(), closed.end(), 0);
        script_heap_t* open = script_heap_t::create(nullptr);
        auto key = [](sint16 x, sint16 y) { return (sint32)x * 1024 + y; };
        g[(size_t)key(fx, fy)] = 0;
        open->insert(std::abs(fx - tx) + std::abs(fy - ty), key(fx, fy));
        nodes = 0;
        sint32 result = -1;
        while (!open->is_empty()) {
            const sint32 k = open->pop().value;
            // A tile may be in the heap more than once; the entry with the lowest estimate closes
            // it, and later ones are dropped here without being counted as nodes.
            if (closed[(size_t)k]) continue;
            closed[(size_t)k] = 1;
            nodes++;
            // Undoes the key: 20500 / 1024 gives x = 20 and the remainder gives y = 20.
            const sint16 x = (sint16)(k / 1024), y = (sint16)(k % 1024);
            if (x == tx && y == ty) {
                result = g[(size_t)k];
                // Leaves the loop rather than the function, so that the heap is deleted on this
                // way out too.
                break;
            }
            const grund_t* t = world->lookup(koord3d(x, y, 2));
            for (ribi_t::ribi d : ribi_t::nsew) {
                grund_t* n = nullptr;
                if (!t->get_neighbour(n, invalid_wt, d)) continue;
                // The step test fills this in, but the search ignores it and counts 1 per step, as
                // the script does.
                sint32 cost = 0;
                if (!builder.is_allowed_step(t, n, &cost, false)) continue;
                const sint32 nk = key(n->get_pos().x, n->get_pos().y);
                if (closed[(size_t)nk]) continue;
                const sint32 ng = g[(size_t)k] + 1;
                // The test for >= 0 is needed because -1 marks an unreached tile: compared alone,
                // -1 <= ng would hold and no new tile would ever be entered.
                if (g[(size_t)nk] >= 0 && g[(size_t)nk] <= ng) continue;
                g[(size_t)nk] = ng;
                // Steps so far plus the distance left: from (20, 20) towards (120, 120), the
                // neighbour (21, 20) gets 1 + 99 + 100 = 200, the same as the start.
                open->insert(ng + std::abs(n->get_pos().x - tx) + std::abs(n->get_pos().y - ty), nk);
            }
        }
        delete open;
        return result;
    }
};

// Flat land at height 2 and company 3, rich, with its planning script.
struct planning_world_t {
    std::unique_ptr<karte_t> world = std::make_unique<karte_t>();
    script_bench::script_t script;
    bool ok = false;

    // The company has to be in place before the script starts, because the script's first line
    // makes a planner for player 3. The large balance keeps repeated building from running out of
    // money. ok stays false if the script fails to load, and callers check it before anything
    // else.
    planning_world_t() {
        world->get_settings().set_max_route_steps(1000000);
        world->get_settings().set_use_timeline(0);
        world->init_tiles(256, 256);
        script_bench::flat_world(*world, 256, 256, 2);
        player_t* company = new player_t(3);
        company->get_finance()->set_account_balance((sint64)1 << 50);
        world->set_player(3, company);
        ok = script.start(planner_script);
    }
    // The script goes first, since its objects refer to the world and its company.
    ~planning_world_t() {
        script.stop();
        world.reset();
    }
    player_t* company() const { return world->get_player(3); }
    SQInteger call(const char* name, std::initializer_list<SQInteger> args) {
        return script.call(name, args);
    }
    SQInteger global(const char* name) { return script.global(name); }
};

// Runs the script search and the C++ search in turn in each iteration, so both see the same world
// and the same load on the machine. The time the benchmark itself reports covers both; only the
// counters tell them apart.
void astar_200(benchmark::State& state, bool with_scenario) {
    if (!bench_screen::load_demo_pakset()) {
        state.SkipWithError("no demo pak set");
        return;
    }
    planning_world_t w;
    if (!w.ok) {
        state.SkipWithError("the planning script did not load");
        return;
    }
    // A copy of the text, since the next line overwrites the global buffer; the ways out below
    // this point put it back.
    const std::string saved_program_dir = env_t::program_dir;
    snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s/data/", JOR_SOURCE_DIR);
    const std::string base = std::string(env_t::program_dir) + "scenario/";
    if (with_scenario) {
        auto* scen = new scenario_t(w.world.get());
        // A result other than zero or null means failure; the scenario is then deleted here.
        if (scen->init(base.c_str(), "parkway", w.world.get())) {
            delete scen;
            snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", saved_program_dir.c_str());
            state.SkipWithError("the demo scenario did not start");
            return;
        }
    }
    // Set up once outside the loop, as the script's planner is. The native search keeps a
    // reference to it, so it must be declared first.
    way_builder_t builder(w.company());
    builder.init_builder(way_builder_t::strasse, way_builder_t::get_desc("road"));
    builder.set_keep_existing_faster_ways(true);
    builder.set_keep_city_roads(true);
    native_astar_t native(w.world.get(), builder);
    // clear of the scenario's park
    const sint16 fx = 20, fy = 20, tx = 120, ty = 120;
    double script_s = 0, native_s = 0;
    uint64_t searches = 0, script_nodes = 0, native_nodes = 0;
    SQInteger ops = 0;
    for (auto _ : state) {
        const auto t0 = now();
        const SQInteger used = w.call("astar", {fx, fy, tx, ty});
        const auto t1 = now();
        // A negative count means the call failed. SkipWithError does not end the loop by itself,
        // so the break is needed.
        if (used < 0) {
            state.SkipWithError("the script search raised");
            break;
        }
        native.search(fx, fy, tx, ty);
        const auto t2 = now();
        ops += used;
        // Read after the last time stamp, so the lookup is charged to neither side.
        script_nodes += (uint64_t)w.global("nodes");
        native_nodes += native.nodes;
        script_s += (t1 - t0);
        native_s += (t2 - t1);
        searches++;
    }
    // Also reached after a failed search, so the scenario and the directory do not leak into the
    // next benchmark.
    w.world->set_scenario(nullptr);
    dynamic_string::clear_cache();
    snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", saved_program_dir.c_str());
    // If the first search failed there is nothing to divide by.
    if (!searches) return;
    state.counters["nodes_per_search"] = (double)script_nodes / (double)searches;
    state.counters["cpp_nodes_per_search"] = (double)native_nodes / (double)searches;
    state.counters["script_nodes_per_s"] = (double)script_nodes / script_s;
    state.counters["cpp_nodes_per_s"] = (double)native_nodes / native_s;
    state.counters["ops_per_node"] = (double)ops / (double)script_nodes;
    // The inverse of ops_per_node, scaled: 50 operations per node would give 200 nodes.
    state.counters["nodes_per_10000_ops"] = 10000.0 * (double)script_nodes / (double)ops;
    state.counters["ratio"] = script_s / native_s;
}

void BM_script_astar_200(benchmark::State& state) {
    astar_200(state, false);
}
BENCHMARK(BM_script_astar_200)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_script_astar_200_with_scenario(benchmark::State& state) {
    astar_200(state, true);
}
BENCHMARK(BM_script_astar_200_with_scenario)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// Takes the road off the 200 tiles from x = 10 to 209, both included, so that the next iteration
// builds on bare land again. The range must match the ends used by build and by the direct tool.
void clear_row(karte_t* world, sint16 y) {
    for (sint16 x = 10; x <= 209; x++) world->lookup_kartenboden(koord(x, y))->weg_entfernen(road_wt, true);
}

void BM_script_build_way_200(benchmark::State& state) {
    if (!bench_screen::load_demo_pakset()) {
        state.SkipWithError("no demo pak set");
        return;
    }
    planning_world_t w;
    if (!w.ok) {
        state.SkipWithError("the planning script did not load");
        return;
    }
    player_t* company = w.company();
    double script_s = 0, direct_s = 0;
    uint64_t builds = 0;
    // Two rows 20 tiles apart, so neither road meets or reuses the other.
    const sint16 y_script = 40, y_direct = 60;
    for (auto _ : state) {
        const auto t0 = now();
        const SQInteger used = w.call("build", {y_script});
        const auto t1 = now();
        // Creating, setting up and deleting the tool is part of the direct side's time.
        tool_t* tool = create_tool((int)tool_t::GENERAL_TOOL | (int)tool_t::TOOL_BUILD_WAY);
        tool->set_default_param("road");
        tool->flags = tool_t::WFL_CTRL;
        bool built = tool->init(company);
        // The tool takes the start tile at the first call and the end tile at the second; null
        // means no error. A failure skips the remaining calls, but the tool is still deleted.
        built = built && tool->work(company, koord3d(10, y_direct, 2)) == nullptr;
        built = built && tool->work(company, koord3d(209, y_direct, 2)) == nullptr;
        delete tool;
        const auto t2 = now();
        // A script call that did not raise may still have built nothing, so the far end of each
        // row is checked for a road.
        const bool both = used >= 0 && built &&
                          w.world->lookup_kartenboden(koord(209, y_script))->get_weg(road_wt) &&
                          w.world->lookup_kartenboden(koord(209, y_direct))->get_weg(road_wt);
        if (!both) {
            state.SkipWithError("a road was not built");
            break;
        }
        script_s += (t1 - t0);
        direct_s += (t2 - t1);
        builds++;
        // Pausing affects only the benchmark's own time; the counters use stamps already taken.
        state.PauseTiming();
        clear_row(w.world.get(), y_script);
        clear_row(w.world.get(), y_direct);
        state.ResumeTiming();
    }
    if (!builds) return;
    state.counters["script_us_per_build"] = 1e6 * script_s / (double)builds;
    state.counters["direct_us_per_build"] = 1e6 * direct_s / (double)builds;
    state.counters["ratio"] = script_s / direct_s;
}
BENCHMARK(BM_script_build_way_200)->Unit(benchmark::kMillisecond)->MinTime(0.5);

} // namespace
