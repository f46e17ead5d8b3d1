// A road search of about 200 tiles over flat land, plain and while the project's scenario runs
// (its script asked about every step, besides its boxes), in the same run. Counter "ratio" is
// the time with the scenario over the time without (target at most 3).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "bauer/wegbauer.h"
#include "bench_screen.h"
#include "boden/boden.h"
#include "dataobj/environment.h"
#include "dataobj/scenario.h"
#include "jorplan.h"
#include "jorworld.h"
#include "script/dynamic_string.h"

namespace {

using clock_type = std::chrono::steady_clock;

// The height grid has one more point than tiles in each direction, so its loops run to size
// inclusive: for 128 x 128 tiles, 129 x 129 points are set. Grid and ground share height 2, with
// the water level below at 0.
std::unique_ptr<karte_t> make_flat(sint16 size) {
    auto world = std::make_unique<karte_t>();
    world->get_settings().set_max_route_steps(1000000);
    world->init_tiles(size, size);
    for (sint16 y = 0; y <= size; y++)
        for (sint16 x = 0; x <= size; x++) world->set_grid_hgt(koord(x, y), 2);
    for (sint16 y = 0; y < size; y++)
        for (sint16 x = 0; x < size; x++) {
            world->set_water_hgt(koord(x, y), 0);
            world->access(koord(x, y))
                ->kartenboden_setzen(new boden_t(koord3d(koord(x, y), 2), slope_t::flat), true);
        }
    return world;
}

void BM_way_search_200_with_scenario(benchmark::State& state) {
    const way_desc_t* desc = bench_screen::demo_road(state);
    if (!desc) return;
    auto world = make_flat(128);
    world->init_new_player(0, player_t::HUMAN);
    way_builder_t builder(world->get_player(0));
    builder.init_builder(way_builder_t::strasse, desc);
    builder.set_maximum(1000000);
    // An L of 100 + 100 tiles, clear of the scenario's park.
    const koord3d from(10, 10, 2), to(110, 110, 2);
    // An untimed search first, so that one-time work it may cause does not fall into the first
    // plain measurement.
    builder.calc_route(from, to);

    // The scenario's script log goes to the working folder: a scratch one, removed at the end.
    const std::filesystem::path saved_cwd = std::filesystem::current_path();
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("jor_scen_way_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(scratch);
    std::filesystem::current_path(scratch);
    // Runs on both the error return and the normal end. It leaves the scratch folder before
    // deleting it, and the error_code overload keeps a failed delete from throwing out of the
    // destructor.
    struct back_t {
        std::filesystem::path cwd, scratch;
        ~back_t() {
            std::filesystem::current_path(cwd);
            std::error_code ec;
            std::filesystem::remove_all(scratch, ec);
        }
    } back{saved_cwd, scratch};
    // A copy, because the buffer is overwritten next. back_t restores only the working folder, so
    // each exit below has to put this back itself.
    const std::string saved_program_dir = env_t::program_dir;
    snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s/data/", JOR_SOURCE_DIR);
    auto* scen = new scenario_t(world.get());
    const std::string base = std::string(env_t::program_dir) + "scenario/";
    // A true result from init means failure here.
    if (scen->init(base.c_str(), "parkway", world.get())) {
        delete scen;
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", saved_program_dir.c_str());
        state.SkipWithError("the demo scenario did not start");
        return;
    }
    double plain_s = 0, scen_s = 0;
    uint64_t searches = 0, tiles = 0, scen_tiles = 0;
    for (auto _ : state) {
        // Takes out the scenario left by the previous round; without this, only the first round's
        // search would be plain.
        world->set_scenario(nullptr);
        const auto t0 = clock_type::now();
        builder.calc_route(from, to);
        const auto t1 = clock_type::now();
        tiles += builder.get_count();
        plain_s += std::chrono::duration<double>(t1 - t0).count();
        // Loading the scenario stays outside both the framework's timing and the t2 to t3 span.
        // Nothing here passes scen to set_scenario, so the second search relies on init to attach
        // it to the world.
        state.PauseTiming();
        scen = new scenario_t(world.get());
        scen->init(base.c_str(), "parkway", world.get());
        state.ResumeTiming();
        const auto t2 = clock_type::now();
        builder.calc_route(from, to);
        const auto t3 = clock_type::now();
        scen_tiles += builder.get_count();
        scen_s += std::chrono::duration<double>(t3 - t2).count();
        searches++;
    }
    world->set_scenario(nullptr);
    dynamic_string::clear_cache();
    snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", saved_program_dir.c_str());
    state.counters["route_tiles"] = (double)tiles / (double)searches;
    state.counters["scenario_route_tiles"] = (double)scen_tiles / (double)searches;
    state.counters["plain_us_per_search"] = 1e6 * plain_s / (double)searches;
    state.counters["scenario_us_per_search"] = 1e6 * scen_s / (double)searches;
    // Both sums cover the same number of searches, so the count cancels out: 0.12 s against 0.05 s
    // gives 2.4.
    state.counters["ratio"] = scen_s / plain_s;
}
// The framework's own time per iteration covers both searches together; only the counters separate
// them. Paused loading does not count towards the 0.5 s minimum, so a run takes longer than that.
BENCHMARK(BM_way_search_200_with_scenario)->Unit(benchmark::kMillisecond)->MinTime(0.5);

} // namespace
