// Saving and loading a generated 1024 x 1024 world (hills, seas, forests, a road and a railway)
// in each stream mode on 1 and 8 threads, beside the single-threaded bare compressor (or plain file
// transfer) of the very same uncompressed bytes and a plain read of the world's file, in the same run.
// Counter "ratio" is the world's time over the bare one; "load_over_save" a load over the save of the
// same world just before it.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

#include "../tests/generated_world.h"
#include "bench_screen.h"
#include "dataobj/environment.h"
#include "gui/jorwin.h"
#include "jorworld.h"
#include "raw_transfer.h"

namespace {

constexpr sint16 MAP = 1024;
using raw_transfer::clock_type;
using raw_transfer::seconds_since;

std::string path_of(int mode, const char* what) {
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(dir) + "/jor_world_bench_" + std::to_string(getpid()) + "_" + std::to_string(mode) +
           what;
}

struct save_scene_t {
    bool ready = false;
    std::unique_ptr<karte_t> world;

    save_scene_t() {
        bench_screen::start_renderer();
        if (!bench_screen::load_demo_pakset()) return;
        world = std::make_unique<karte_t>();
        generated_world::make(*world, MAP, MAP);
        ready = true;
    }
};

save_scene_t& scene() {
    static save_scene_t s;
    return s;
}

// Sets the stream's threads for one benchmark and puts the old count back.
struct threads_t {
    uint8 saved = env_t::num_threads;
    explicit threads_t(int n) { env_t::num_threads = (uint8)n; }
    ~threads_t() { env_t::num_threads = saved; }
};

// The seconds of reading the file's bytes as they are.
double plain_read(const std::string& path) {
    auto start = clock_type::now();
    FILE* fp = fopen(path.c_str(), "rb");
    if (!fp) return -1;
    std::string buf(1 << 20, 0);
    size_t total = 0, n;
    while ((n = fread(buf.data(), 1, buf.size(), fp)) > 0) total += n;
    fclose(fp);
    benchmark::DoNotOptimize(total);
    return seconds_since(start);
}

double world_save(int mode) {
    auto start = clock_type::now();
    const bool ok = scene().world->save(path_of(mode, ".sve").c_str(), (loadsave_t::mode_t)mode,
                                        env_t::savegame_version_str, true);
    return ok ? seconds_since(start) : -1;
}

double world_load(int mode) {
    auto start = clock_type::now();
    const bool ok = scene().world->load(path_of(mode, ".sve").c_str());
    const double s = seconds_since(start);
    destroy_all_win(true);
    return ok ? s : -1;
}

// The uncompressed bytes of the world's file, read once per mode.
const std::string& world_bytes(int mode) {
    static std::map<int, std::string> cache;
    auto it = cache.find(mode);
    if (it != cache.end()) return it->second;
    return cache[mode] = raw_transfer::unpacked_bytes(path_of(mode, ".sve"), mode);
}

double raw_save(int mode) {
    return raw_transfer::save(world_bytes(mode), path_of(mode, ".raw"), mode);
}

double raw_load(int mode) {
    return raw_transfer::load(path_of(mode, ".raw"), mode);
}

void report(benchmark::State& state, int mode, double world_s, double raw_s) {
    const double mb = (double)world_bytes(mode).size() / 1e6;
    state.SetIterationTime(world_s);
    state.counters["MB"] = mb;
    state.counters["raw_s"] = raw_s;
    state.counters["ratio"] = world_s / raw_s;
}

void BM_world_save(benchmark::State& state) {
    const int mode = (int)state.range(0);
    threads_t threads((int)state.range(1));
    if (!scene().ready) {
        state.SkipWithError("demo pak set not found");
        return;
    }
    for (auto _ : state) {
        const double world_s = world_save(mode);
        if (world_s < 0) {
            state.SkipWithError("saving failed");
            return;
        }
        report(state, mode, world_s, raw_save(mode));
        state.counters["file_MB"] = (double)raw_transfer::file_size(path_of(mode, ".sve")) / 1e6;
    }
}

void BM_world_load(benchmark::State& state) {
    const int mode = (int)state.range(0);
    threads_t threads((int)state.range(1));
    if (!scene().ready) {
        state.SkipWithError("demo pak set not found");
        return;
    }
    if (access(path_of(mode, ".sve").c_str(), F_OK) != 0) world_save(mode);
    if (access(path_of(mode, ".raw").c_str(), F_OK) != 0) raw_save(mode);
    for (auto _ : state) {
        const double save_s = world_save(mode);
        const double world_s = world_load(mode);
        if (save_s < 0 || world_s < 0) {
            state.SkipWithError("loading failed");
            return;
        }
        report(state, mode, world_s, raw_load(mode));
        state.counters["load_over_save"] = world_s / save_s;
        state.counters["plain_read_s"] = plain_read(path_of(mode, ".sve"));
    }
    remove(path_of(mode, ".sve").c_str());
    remove(path_of(mode, ".raw").c_str());
}

void all_modes(benchmark::internal::Benchmark* b) {
    for (int mode : {loadsave_t::binary, loadsave_t::zipped, loadsave_t::bzip2, loadsave_t::xml})
        for (int threads : {1, 8}) b->Args({mode, threads});
    b->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_world_save)->Apply(all_modes);
BENCHMARK(BM_world_load)->Apply(all_modes);
