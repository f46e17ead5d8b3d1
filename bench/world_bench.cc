// The world's clocks on an empty 1024 x 1024 map against the same on a 4 x 4 map in the same
// run (counter "ratio": 1 means the clock costs nothing per tile): frames (sync steps) per
// second, steps per second, and the time of one simulated month at 20 ms frames and 4 frames
// per step, the baseline that later subsystems add to; and one full season sweep of the map.
#include <benchmark/benchmark.h>
#include <chrono>

#include "dataobj/environment.h"
#include "jorworld.h"

namespace {

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point start) {
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

// A fresh world in fixed-ratio timing, so that steps follow the frames as in a network game.
void prepare(karte_t& world, sint16 size) {
    env_t::autosave = 0;
    world.init_tiles(size, size);
    world.set_step_mode(karte_t::FIX_RATIO);
}

// Seconds per call of f, measured over n calls.
template <class F>
double per_call(int n, F f) {
    const auto start = clock_type::now();
    for (int i = 0; i < n; i++) f();
    return seconds_since(start) / n;
}

void BM_world_sync_steps(benchmark::State& state) {
    double large = 0, small = 0;
    for (auto _ : state) {
        karte_t big;
        prepare(big, 1024);
        large = per_call(200000, [&] { big.sync_step(20, true, false); });
        karte_t tiny;
        prepare(tiny, 4);
        small = per_call(200000, [&] { tiny.sync_step(20, true, false); });
    }
    state.counters["per_second"] = 1 / large;
    state.counters["ratio"] = large / small;
}
BENCHMARK(BM_world_sync_steps)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_world_steps(benchmark::State& state) {
    double large = 0, small = 0;
    for (auto _ : state) {
        karte_t big;
        prepare(big, 1024);
        // Within one month: the month change and the sweeps it brings are measured below.
        large = per_call(10000, [&] {
            big.set_ticks(big.get_ticks() + 80);
            big.step();
        });
        karte_t tiny;
        prepare(tiny, 4);
        small = per_call(10000, [&] {
            tiny.set_ticks(tiny.get_ticks() + 80);
            tiny.step();
        });
    }
    state.counters["per_second"] = 1 / large;
    state.counters["ratio"] = large / small;
}
BENCHMARK(BM_world_steps)->Unit(benchmark::kMillisecond)->Iterations(1);

// One month of frames and steps, with the month change and the season sweep it starts.
double one_month(sint16 size) {
    karte_t world;
    prepare(world, size);
    const uint32 month = world.get_current_month();
    const auto start = clock_type::now();
    for (uint32 frame = 1; world.get_current_month() == month; frame++) {
        world.sync_step(20, true, false);
        if (frame % 4 == 0) world.step();
    }
    // Finish the sweep the month change scheduled.
    while (world.get_pending_season_change() > 0 || world.get_pending_snowline_change() > 0) {
        world.set_ticks(world.get_ticks() + 80);
        world.step();
    }
    return seconds_since(start);
}

void BM_world_month(benchmark::State& state) {
    double large = 0, small = 0;
    for (auto _ : state) {
        large = one_month(1024);
        small = one_month(4);
    }
    state.counters["month_ms"] = large * 1000;
    state.counters["ratio"] = large / small;
}
BENCHMARK(BM_world_month)->Unit(benchmark::kMillisecond)->Iterations(1);

// A full season sweep (the only per-step work that grows with the map), spread over steps.
void BM_world_season_sweep(benchmark::State& state) {
    double seconds = 0;
    int steps = 0;
    for (auto _ : state) {
        karte_t world;
        prepare(world, 1024);
        world.reset_timer(); // the fixed-ratio start schedules a full sweep
        const auto start = clock_type::now();
        for (steps = 0; world.get_pending_season_change() > 0; steps++) {
            world.set_ticks(world.get_ticks() + 80);
            world.step();
        }
        seconds = seconds_since(start);
    }
    state.counters["sweep_ms"] = seconds * 1000;
    state.counters["steps"] = steps;
}
BENCHMARK(BM_world_season_sweep)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
