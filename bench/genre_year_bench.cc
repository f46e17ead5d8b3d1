// A simulated year of a world of the genre's scale: the demo set with the city rules and speed
// bonuses loaded as at start, 1024 x 1024 with 432 towns and 880 factories (JOR_GENRE_SIZE picks
// another side, the content scaled with the area), run at normal speed (20 ms frames, a world
// step every four frames) with drawing off on one thread. JOR_YEAR_MONTHS runs fewer months for
// profiling. Counters: "days_per_s" (game days per CPU second), "year_cpu_s", "sync_ms" and
// "step_ms" (the frame clock against the world steps), "frame_objects" (the mean length of the
// frame clock's list: convoys, city cars, pedestrians), "create_s" and the end state ("citizens",
// "buildings", "factory_output") with the label "end_state", a digest of the world's binary
// savegame after the run, which a change that only speeds up must leave as it was.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "bauer/fabrikbauer.h"
#include "bauer/vehikelbauer.h"
#include "bench_screen.h"
#include "bench_world.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "jorcity.h"
#include "genre_world.h"
#include "jorfab.h"
#include "jorworld.h"
#include "sim_clock.h"
#include "utils/jorrandom.h"

namespace {

using sim_clock::cpu_ms;
using sim_clock::FRAME_MS;
using sim_clock::FRAMES_PER_STEP;

// FNV-1a over the world's binary savegame; 0 when it cannot be written.
uint64 save_digest(karte_t& world) {
    const std::string path = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                             "/jor_genre_year_" + std::to_string(getpid()) + ".sve";
    if (!world.save(path.c_str(), loadsave_t::binary, env_t::savegame_version_str, true)) return 0;
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    unlink(path.c_str());
    uint64 h = 14695981039346656037ull;
    for (char c : bytes) h = (h ^ (uint8)c) * 1099511628211ull;
    return h;
}

uint32 months() {
    const char* v = getenv("JOR_YEAR_MONTHS");
    const int n = v ? atoi(v) : 0;
    return (uint32)(n >= 1 && n <= 120 ? n : 12);
}

void BM_genre_year(benchmark::State& state) {
    if (!genre_world::load_rules()) {
        state.SkipWithError("demo pak set not found");
        return;
    }
    bench_world::generated_world_settings_t program_settings;
    const sint16 n = genre_world::side();
    double create_s = 0, sync_ms = 0, step_ms = 0, days = 0;
    sint64 citizens = 0, buildings = 0, output = 0;
    uint32 ran_months = 0;
    uint64 digest = 0;
    double frame_objects = 0;
    for (auto _ : state) {
        settings_t s = genre_world::settings(n);
        setjorrand(4711, 0xFFFFFFFFu);
        const auto start = std::chrono::steady_clock::now();
        karte_t world;
        world.init(&s, nullptr);
        genre_world::start_companies(world);
        create_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ran_months = months();
        const uint64 frames = (uint64)ran_months * world.ticks_per_world_month() / FRAME_MS;
        // The clock is read around the world steps only (the frames are the rest), so that
        // reading it costs little beside a frame.
        const double begin = cpu_ms();
        uint64 samples = 0, objects = 0;
        for (uint64 f = 1; f <= frames; f++) {
            world.sync_step(FRAME_MS, true, false);
            if (f % FRAMES_PER_STEP == 0) {
                const double u = cpu_ms();
                world.step();
                step_ms += cpu_ms() - u;
                samples++;
                objects += world.get_sync_list().get_count();
            }
        }
        frame_objects = samples ? (double)objects / (double)samples : 0;
        sync_ms = cpu_ms() - begin - step_ms;
        days = (double)ran_months * 365.0 / 12.0;
        for (const stadt_t* c : world.get_cities()) {
            citizens += c->get_einwohner();
            buildings += c->get_buildings().get_count();
        }
        for (const fabrik_t* f : world.get_fab_list()) output += f->get_total_out();
        digest = save_digest(world);
    }
    factory_builder_t::new_world();
    stadt_t::cityrules_reset();
    char label[40];
    snprintf(label, sizeof label, "end_state=%016llx", (unsigned long long)digest);
    state.SetLabel(label);
    const double cpu_s = (sync_ms + step_ms) / 1000.0;
    state.counters["days_per_s"] = days / cpu_s;
    state.counters["year_cpu_s"] = cpu_s * 12.0 / ran_months;
    state.counters["months"] = ran_months;
    state.counters["sync_ms"] = sync_ms;
    state.counters["step_ms"] = step_ms;
    state.counters["create_s"] = create_s;
    state.counters["frame_objects"] = frame_objects;
    state.counters["citizens"] = (double)citizens;
    state.counters["buildings"] = (double)buildings;
    state.counters["factory_output"] = (double)output;
}
BENCHMARK(BM_genre_year)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
