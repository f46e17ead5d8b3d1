// One game month of the default world (64 x 64, three towns, the demo set) in fast forward
// through the main loop, against the same month stepped back to back in a plain loop (one
// 100 ms frame and one step at a time, no waiting, no drawing): both start from one savegame.
// Counters: "stepped_s" and "fast_forward_s" (wall seconds), "over_stepped" (fast forward's
// time over the stepped month's), "factor" (game time over wall time in fast forward) beside
// "configured" (env_t::max_acceleration). At the default speed (50) fast forward waits between
// steps to keep the factor (target: "factor" near 50); at a speed no step rate reaches (32000)
// it waits for nothing, and "over_stepped" is the cost of the frames it draws on top.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "bench_screen.h"
#include "dataobj/environment.h"
#include "display/main_view.h"
#include "gui/jorwin.h"
#include "jorintr.h"
#include "jorworld.h"
#include "utils/jorrandom.h"

namespace {

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point t) {
    return std::chrono::duration<double>(clock_type::now() - t).count();
}

// Removes the savegame when the program ends.
struct scratch_file_t {
    std::string path;
    ~scratch_file_t() {
        if (!path.empty()) remove(path.c_str());
    }
};

// The default world as start-up makes it, saved once; "" when the demo set is missing.
const std::string& saved_world() {
    static scratch_file_t file;
    static const std::string path = [] {
        bench_screen::start_renderer();
        if (!bench_screen::load_demo_pakset()) return std::string();
        const std::string name = "/tmp/jor_ff_month_" + std::to_string(getpid()) + ".sve";
        karte_t world;
        main_view_t view(&world);
        world.set_view(&view);
        intr_set(&world, &view);
        win_set_world(&world);
        setjorrand(1234, 1234);
        world.init_default_world();
        const bool ok = world.save(name.c_str(), loadsave_t::binary, env_t::savegame_version_str, true);
        win_set_world(nullptr);
        file.path = name;
        return ok ? name : std::string();
    }();
    return path;
}

// The saved world's month from its start to the next month's first step; wall seconds.
double month(bool fast_forward, sint16 acceleration, uint32& game_ms) {
    karte_t world;
    main_view_t view(&world);
    world.set_view(&view);
    intr_set(&world, &view);
    win_set_world(&world);
    if (!world.load(saved_world().c_str())) return 0;
    const uint32 first = world.get_current_month();
    const uint32 ticks = world.get_ticks();
    const sint16 saved_acceleration = env_t::max_acceleration;
    env_t::max_acceleration = acceleration;
    const auto start = clock_type::now();
    if (fast_forward) {
        world.set_step_mode(karte_t::NORMAL);
        world.set_fast_forward(true);
        world.interactive(first + 1);
        env_t::quit_jorvalund = false;
    } else {
        // Steps as fast forward makes them, without the frames drawn between them.
        world.set_step_mode(karte_t::FAST_FORWARD);
        intr_disable();
        while (world.get_current_month() == first) {
            world.sync_step(100, true, false);
            world.step();
        }
    }
    const double s = seconds_since(start);
    game_ms = world.get_ticks() - ticks;
    env_t::max_acceleration = saved_acceleration;
    intr_disable();
    win_set_world(nullptr);
    return s;
}

void BM_fast_forward_month(benchmark::State& state) {
    if (saved_world().empty()) {
        state.SkipWithError("the demo pak set is missing");
        return;
    }
    const sint16 acceleration = (sint16)state.range(0);
    uint32 game_ms = 0;
    double stepped = 0, fast = 0;
    for (auto _ : state) {
        stepped = month(false, acceleration, game_ms);
        fast = month(true, acceleration, game_ms);
        state.SetIterationTime(fast);
    }
    state.counters["stepped_s"] = stepped;
    state.counters["fast_forward_s"] = fast;
    state.counters["over_stepped"] = stepped > 0 ? fast / stepped : 0;
    state.counters["factor"] = fast > 0 ? game_ms / 1000.0 / fast : 0;
    state.counters["configured"] = acceleration;
}

BENCHMARK(BM_fast_forward_month)
    ->Arg(50)
    ->Arg(32000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace
