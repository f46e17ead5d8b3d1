// Four computer players (two freight, two passenger companies with every kind of transport
// allowed) on a generated 1024 x 1024 world with 500 factories and 100 towns, against the same
// world without them, in the same run: the world is made once, stepped a month without
// computer players, then a month with them. Counters (ms): "worst" and "p99" of one world
// step() with the players, "worst_without" and "p99_without" without; "ratio" is p99 with over
// p99 without (target at most 3), "worst_ratio" the worst with over the worst without (target
// at most 1.5); "factories" and "towns" count what the world got,
// "convoys" what the players bought in their month; "slow_share" is the share of steps with the
// players slower than the slowest step without them (the steps in which they did real work).
// The companies a new world starts by itself are removed first; JOR_KEEP_DEFAULT_COMPANIES keeps
// them in both phases (a passenger company in slot 3, which the four then reuse, and a freight
// company in slot 6), as the bench ran before it removed them. JOR_STEP_LOG names a file that gets a
// line per timed step: the phase (0 without, 1 with the players), the step's ms, and each player's plan state
// before the step and after it, which shows what the slow steps did.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_world.h"
#include "dataobj/environment.h"
#include "dataobj/settings.h"
#include "descriptor/ground_desc.h"
#include "descriptor/reader/obj_reader.h"
#include "jorworld.h"
#include "player/ai.h"
#include "player/ai_goods.h"
#include "player/ai_passenger.h"
#include "utils/jorrandom.h"

namespace {

using clock_type = std::chrono::steady_clock;
constexpr uint32 FRAME_MS = 20;
constexpr int FRAMES_PER_STEP = 4;
constexpr sint16 SIZE = 1024;

struct step_times_t {
    double worst = 0, p99 = 0;
    std::vector<double> sorted_ms;
};

// The plan state of the computer player in slot nr, -1 without one.
int plan_state(karte_t& world, uint8 nr) {
    player_t* p = world.get_player(nr);
    if (auto* g = dynamic_cast<ai_goods_t*>(p)) return (int)g->get_state();
    if (auto* a = dynamic_cast<ai_passenger_t*>(p)) return (int)a->get_state();
    return -1;
}

// Steps the world n times at normal speed; the worst and 99th percentile of step() in ms. With
// a log, each step's phase, ms and the players' states before and after it go there.
step_times_t run(karte_t& world, int n, FILE* log = nullptr, int phase = 0) {
    std::vector<double> ms;
    ms.reserve((size_t)n);
    int before[5] = {-1, -1, -1, -1, -1};
    for (int i = 0; i < n; i++) {
        for (int f = 0; f < FRAMES_PER_STEP; f++) world.sync_step(FRAME_MS, true, false);
        if (log) {
            for (uint8 k = 0; k < 5; k++) before[k] = plan_state(world, (uint8)(2 + k));
        }
        const auto t0 = clock_type::now();
        world.step();
        ms.push_back(std::chrono::duration<double, std::milli>(clock_type::now() - t0).count());
        if (log) {
            fprintf(log, "%d %d %.4f", phase, i, ms.back());
            for (uint8 k = 0; k < 5; k++)
                fprintf(log, " %d>%d", before[k], plan_state(world, (uint8)(2 + k)));
            fprintf(log, "\n");
        }
    }
    std::sort(ms.begin(), ms.end());
    step_times_t r;
    r.worst = ms.back();
    r.p99 = ms[std::min(ms.size() - 1, (size_t)(ms.size() * 0.99))];
    r.sorted_ms = std::move(ms);
    return r;
}

void BM_ai_world_step(benchmark::State& state) {
    if (!bench_world::load_demo_set()) {
        state.SkipWithError("no demo pak set");
        return;
    }
    const bench_world::generated_world_settings_t settings;
    step_times_t without, with;
    double factories = 0, towns = 0, create_s = 0, convoys = 0;
    FILE* log = getenv("JOR_STEP_LOG") ? fopen(getenv("JOR_STEP_LOG"), "w") : nullptr;
    for (auto _ : state) {
        karte_t world;
        const auto t0 = clock_type::now();
        bench_world::init_player_world(world, SIZE);
        create_s = std::chrono::duration<double>(clock_type::now() - t0).count();
        factories = (double)world.get_fab_list().get_count();
        towns = (double)world.get_city_count();
        // The world without players has none: a new world starts the companies its settings
        // switch on, which JOR_KEEP_DEFAULT_COMPANIES keeps in both phases.
        if (!getenv("JOR_KEEP_DEFAULT_COMPANIES")) {
            for (uint8 nr = 2; nr < 15; nr++) {
                if (world.get_player(nr)) world.remove_player(nr);
            }
        }
        world.set_step_mode(karte_t::FIX_RATIO);
        // About one world month each (2^18 ms of game time, 80 ms a step).
        const int steps = (int)((1u << 18) / (FRAME_MS * FRAMES_PER_STEP));
        run(world, 100);
        without = run(world, steps, log, 0);
        for (uint8 nr = 2; nr < 6; nr++) {
            world.init_new_player(nr, nr < 4 ? player_t::AI_GOODS : player_t::AI_PASSENGER);
            auto* ai = dynamic_cast<ai_t*>(world.get_player(nr));
            if (!ai) continue;
            ai->set_road_transport(true);
            ai->set_rail_transport(true);
            ai->set_ship_transport(true);
            ai->set_air_transport(true);
            ai->set_active(true);
        }
        with = run(world, steps, log, 1);
        convoys = (double)world.get_convoi_count();
    }
    if (log) fclose(log);
    state.counters["worst"] = with.worst;
    state.counters["p99"] = with.p99;
    state.counters["worst_without"] = without.worst;
    state.counters["p99_without"] = without.p99;
    state.counters["factories"] = factories;
    state.counters["towns"] = towns;
    state.counters["create_s"] = create_s;
    state.counters["ratio"] = without.p99 > 0 ? with.p99 / without.p99 : 0;
    state.counters["worst_ratio"] = without.worst > 0 ? with.worst / without.worst : 0;
    state.counters["convoys"] = convoys;
    // The share of steps with the players slower than the slowest step without them.
    const auto over = std::upper_bound(with.sorted_ms.begin(), with.sorted_ms.end(), without.worst);
    state.counters["slow_share"] =
        with.sorted_ms.empty() ? 0 : (double)(with.sorted_ms.end() - over) / (double)with.sorted_ms.size();
}

BENCHMARK(BM_ai_world_step)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
