// The bus line script (tests/data/ai/busline/ai.nut) as company 3 on a generated map (the
// end-to-end test's 128 x 128 of two towns; 512 x 512 of 32 towns and 100 factories, where the
// world's own work is nearer a game's), against the same map without it, in the same run: both
// worlds are made alike and stepped frame by frame for the same number of world steps, long
// enough for the script to plan, build and start its bus. Counters (ms of CPU time, so the
// machine's other work stays out): "p99" and "worst" of one world step() with the scripted
// company, "p99_without" and "worst_without" without; "ratio" is p99 over p99_without (target at
// most 1.25); "running" is 1 when the bus started within the run. Step i of one world does the
// same world work as step i of the other (on the 512 map a season change sweeps the map in 16
// heavy steps, two such sweeps in the run, so about 1% of the steps, just at the p99 rank: a few
// slow steps of the company move p99 from an ordinary step onto a sweep step). "added_p99" is
// the 99th percentile of the company's share of a step (step i with less step i without),
// "over_p99_without" the count of steps with the company slower than p99_without. JOR_OPS_LOG
// writes the script's instruction count at each step's end to a file; JOR_STEP_LOG the ms of every
// step of both worlds (warm-up included) with that count (-1 without the company), which shows the
// few steps that decide p99.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../tests/script/town_world.h"
#include "bench_world.h"
#include "dataobj/environment.h"
#include "jortool.h"
#include "jorworld.h"
#include "player/ai_scripted.h"
#include "player/jorplay.h"
#include "script/script.h"
#include "squirrel/sqvm.h"

namespace {

constexpr uint32 FRAME_MS = 20;
constexpr int FRAMES_PER_STEP = 4;
// Four months of 2^16 ms: planning, the road, the stops and a running bus.
constexpr int STEPS = (int)((4u << 16) / (FRAME_MS * FRAMES_PER_STEP));

struct step_times_t {
    double worst = 0, p99 = 0;
    std::vector<double> ms; // in step order
};

// CPU time of this thread in ms: the machine's other work stays out of the figures.
double thread_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

// The value at rank 0.99 n of sorted.
double percentile99(const std::vector<double>& sorted) {
    return sorted[std::min(sorted.size() - 1, (size_t)((double)sorted.size() * 0.99))];
}

// With JOR_OPS_LOG naming a file, a line per world step of the scripted company: the step's
// number, the instructions its thread and its main VM have run so far, and whether the thread is
// suspended. A change that must keep the script's every step as it was compares these files.
FILE* ops_log = nullptr;
FILE* step_log = nullptr;

// Steps the world n times at normal speed; the worst and 99th percentile of step() in ms.
step_times_t run(karte_t& world, int n) {
    std::vector<double> ms;
    auto* ai = dynamic_cast<ai_scripted_t*>(world.get_player(3));
    ms.reserve((size_t)n);
    for (int i = 0; i < n; i++) {
        for (int f = 0; f < FRAMES_PER_STEP; f++) world.sync_step(FRAME_MS, true, false);
        const double t0 = thread_ms();
        world.step();
        ms.push_back(thread_ms() - t0);
        if (step_log)
            fprintf(step_log, "%d %.4f %lld\n", i, ms.back(),
                    ai && ai->get_script() ? (long long)ai->get_script()->get_thread()->ops_total() : -1LL);
        if (ops_log && ai && ai->get_script()) {
            script_vm_t* s = ai->get_script();
            fprintf(ops_log, "%d %lld %lld %d\n", i, (long long)s->get_thread()->ops_total(),
                    (long long)s->get_vm()->ops_total(), (int)s->get_thread()->suspended);
        }
    }
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    return {sorted.back(), percentile99(sorted), std::move(ms)};
}

// A generated world of size x size with the given towns and factories, every computer player off;
// at 128 with two towns, no factories and seed 2 the end-to-end test's world.
void make_world(karte_t& world, sint16 size, sint32 towns, sint32 factories, uint32 seed) {
    town_world::make(world, size, towns, factories, seed);
    for (uint8 i = 2; i < 15; i++)
        if (player_t* p = world.get_player(i)) p->set_active(false);
    world.set_step_mode(karte_t::FIX_RATIO);
}

// Whether the script reached its running phase.
bool running(ai_scripted_t* ai) {
    script_vm_t* vm = ai ? ai->get_script() : nullptr;
    return vm && vm->eval_string("if (persistent.phase != \"running\") throw \"not yet\"") == nullptr;
}

void BM_busline_world_step(benchmark::State& state) {
    if (!bench_world::load_demo_set()) {
        state.SkipWithError("no demo pak set");
        return;
    }
    namespace fs = std::filesystem;
    const fs::path home = fs::temp_directory_path() / ("jor_busline_bench_" + std::to_string(getpid()));
    const fs::path scripts = home / "addons" / "ai" / "busline";
    fs::create_directories(scripts);
    fs::copy_file(JOR_SOURCE_DIR "/tests/data/ai/busline/ai.nut", scripts / "ai.nut",
                  fs::copy_options::overwrite_existing);
    const std::string user_dir = home.string() + "/";
    const char* saved_user_dir = env_t::user_dir;
    const std::string saved_program_dir = env_t::program_dir;
    env_t::user_dir = user_dir.c_str();
    // The script's log goes to the working folder.
    const fs::path saved_cwd = fs::current_path();
    fs::current_path(home);
    snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s/data/", JOR_SOURCE_DIR);
    const bench_world::generated_world_settings_t settings;
    tool_t::init_menu();
    const sint16 size = (sint16)state.range(0);
    const sint32 towns = (sint32)state.range(1), factories = (sint32)state.range(2);
    const uint32 seed = (uint32)state.range(3);
    step_times_t without, with;
    bool started = false;
    if (const char* f = getenv("JOR_OPS_LOG")) ops_log = fopen(f, "w");
    if (const char* f = getenv("JOR_STEP_LOG")) step_log = fopen(f, "w");
    for (auto _ : state) {
        {
            karte_t world;
            make_world(world, size, towns, factories, seed);
            run(world, 50);
            without = run(world, STEPS);
        }
        karte_t world;
        make_world(world, size, towns, factories, seed);
        if (world.get_player(3)) world.remove_player(3);
        world.init_new_player(3, player_t::AI_SCRIPTED);
        auto* ai = dynamic_cast<ai_scripted_t*>(world.get_player(3));
        if (!ai || ai->init((user_dir + "addons/ai/").c_str(), "busline") != nullptr) {
            state.SkipWithError("the script does not start");
            break;
        }
        ai->set_active(true);
        run(world, 50);
        with = run(world, STEPS);
        started = running(ai);
    }
    if (ops_log) fclose(ops_log);
    if (step_log) fclose(step_log);
    ops_log = step_log = nullptr;
    tool_t::exit_menu();
    env_t::user_dir = saved_user_dir;
    snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", saved_program_dir.c_str());
    fs::current_path(saved_cwd);
    fs::remove_all(home);
    state.counters["p99"] = with.p99;
    state.counters["worst"] = with.worst;
    state.counters["p99_without"] = without.p99;
    state.counters["worst_without"] = without.worst;
    state.counters["ratio"] = without.p99 > 0 ? with.p99 / without.p99 : 0;
    state.counters["running"] = started ? 1 : 0;
    std::vector<double> added;
    double over = 0;
    for (size_t i = 0; i < with.ms.size() && i < without.ms.size(); i++) {
        added.push_back(with.ms[i] - without.ms[i]);
        if (with.ms[i] > without.p99) over++;
    }
    std::sort(added.begin(), added.end());
    state.counters["added_p99"] = added.empty() ? 0 : percentile99(added);
    state.counters["over_p99_without"] = over;
}

BENCHMARK(BM_busline_world_step)
    ->Args({128, 2, 0, 2})
    ->Args({512, 32, 100, 4711})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

} // namespace
