// Saving and loading a world of the genre's scale: generated with the demo set, the city rules and
// speed bonuses loaded as at start, 1024 x 1024 with 432 towns and 880 factories (JOR_GENRE_SIZE
// picks another side, the content scaled with the area), in binary and bzip2 on 1 and 8 threads.
// Counters: "load_over_save" (a load over the save of the same world just before it, target
// binary <= 1.5), "load_over_bare" (a load over the single-threaded bare decompressor, or plain
// read, of the very file, target bzip2 on 8 threads <= 0.6), "threads" and the phases of a load.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

#include "bauer/vehikelbauer.h"
#include "bench_screen.h"
#include "bench_world.h"
#include "dataobj/environment.h"
#include "dataobj/savegame_unpacker.h"
#include "gui/jorwin.h"
#include "jorcity.h"
#include "jorworld.h"
#include "raw_transfer.h"

namespace {

using raw_transfer::clock_type;
using raw_transfer::seconds_since;

sint16 side() {
    const char* v = getenv("JOR_GENRE_SIZE");
    const int n = v ? atoi(v) : 0;
    return (sint16)(n >= 64 && n <= 4096 ? n : 1024);
}

std::string path_of(int mode) {
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(dir) + "/jor_genre_load_" + std::to_string(getpid()) + "_" + std::to_string(mode) +
           ".sve";
}

struct genre_scene_t {
    bool ready = false;
    double create_s = 0;
    std::unique_ptr<karte_t> world;

    genre_scene_t() {
        bench_screen::start_renderer();
        if (!bench_screen::load_demo_pakset()) return;
        std::string error;
        if (!stadt_t::cityrules_reload(bench_screen::pak_folder(), error)) return;
        vehicle_builder_t::speedbonus_init(bench_screen::pak_folder());
        bench_world::generated_world_settings_t program_settings;
        const sint16 n = side();
        const double area = (double)n * n / (1024.0 * 1024.0);
        settings_t s;
        s.set_default_climates();
        s.set_size_x(n);
        s.set_size_y(n);
        s.set_map_number(4711);
        s.set_city_count(std::max(2, (int)(432 * area)));
        s.set_factory_count(std::max(2, (int)(880 * area)));
        s.set_tourist_attractions(std::max(1, (int)(40 * area)));
        s.set_use_timeline(0);
        setjorrand(4711, 0xFFFFFFFFu);
        auto start = clock_type::now();
        world = std::make_unique<karte_t>();
        world->init(&s, nullptr);
        create_s = seconds_since(start);
        ready = true;
    }
};

genre_scene_t& scene() {
    static genre_scene_t s;
    return s;
}

// Sets the threads for one benchmark and puts the old count back.
struct threads_t {
    uint8 saved = env_t::num_threads;
    explicit threads_t(int n) { env_t::num_threads = (uint8)n; }
    ~threads_t() { env_t::num_threads = saved; }
};

double world_save(int mode) {
    auto start = clock_type::now();
    const bool ok = scene().world->save(path_of(mode).c_str(), (loadsave_t::mode_t)mode,
                                        env_t::savegame_version_str, true);
    return ok ? seconds_since(start) : -1;
}

double world_load(int mode) {
    auto start = clock_type::now();
    const bool ok = scene().world->load(path_of(mode).c_str());
    const double s = seconds_since(start);
    destroy_all_win(true);
    return ok ? s : -1;
}

// The seconds of the bare single-threaded decompressor reading the world's file (for binary files
// a plain read through zlib, as the stream reads them).
double bare_read(int mode) {
    return raw_transfer::load(path_of(mode),
                              mode & loadsave_t::bzip2 ? loadsave_t::bzip2 : loadsave_t::zipped);
}

void BM_genre_save(benchmark::State& state) {
    const int mode = (int)state.range(0);
    if (!scene().ready) {
        state.SkipWithError("demo pak set not found");
        return;
    }
    threads_t threads((int)state.range(1));
    for (auto _ : state) {
        const double s = world_save(mode);
        if (s < 0) {
            state.SkipWithError("saving failed");
            return;
        }
        state.SetIterationTime(s);
    }
    state.counters["threads"] = (double)state.range(1);
    state.counters["file_MB"] = (double)raw_transfer::file_size(path_of(mode)) / 1e6;
    state.counters["create_s"] = scene().create_s;
    state.counters["cities"] = (double)scene().world->get_cities().get_count();
}

void BM_genre_load(benchmark::State& state) {
    const int mode = (int)state.range(0);
    if (!scene().ready) {
        state.SkipWithError("demo pak set not found");
        return;
    }
    threads_t threads((int)state.range(1));
    double save_sum = 0, load_sum = 0, bare_sum = 0;
    for (auto _ : state) {
        const double save_s = world_save(mode);
        const double load_s = world_load(mode);
        if (save_s < 0 || load_s < 0) {
            state.SkipWithError("loading failed");
            return;
        }
        const double bare_s = bare_read(mode);
        state.SetIterationTime(load_s);
        save_sum += save_s;
        load_sum += load_s;
        bare_sum += bare_s;
    }
    state.counters["threads"] = (double)state.range(1);
    state.counters["save_s"] = save_sum / (double)state.iterations();
    state.counters["bare_s"] = bare_sum / (double)state.iterations();
    state.counters["load_over_save"] = load_sum / save_sum;
    state.counters["load_over_bare"] = load_sum / bare_sum;
    remove(path_of(mode).c_str());
}

// The bzip2 file through the savegame's block decoder alone on that many threads, beside the bare
// single-threaded decompressor: the part of a load that threads can take.
void BM_genre_unpack(benchmark::State& state) {
    const int threads = (int)state.range(0);
    if (!scene().ready) {
        state.SkipWithError("demo pak set not found");
        return;
    }
    if (access(path_of(loadsave_t::bzip2).c_str(), F_OK) != 0) world_save(loadsave_t::bzip2);
    double unpack_sum = 0, bare_sum = 0;
    for (auto _ : state) {
        auto start = clock_type::now();
        FILE* fp = fopen(path_of(loadsave_t::bzip2).c_str(), "rb");
        if (!fp) {
            state.SkipWithError("no file");
            return;
        }
        uint64 total = 0;
        {
            savegame_unpacker_t unpacker(fp, threads);
            std::string buf(loadsave_t::LS_BUF_SIZE, 0);
            int bse = BZ_OK;
            while (bse == BZ_OK) total += (uint64)unpacker.read(&bse, buf.data(), (int)buf.size());
            state.counters["sequential"] = unpacker.is_sequential();
        }
        fclose(fp);
        const double s = seconds_since(start);
        benchmark::DoNotOptimize(total);
        state.SetIterationTime(s);
        unpack_sum += s;
        bare_sum += bare_read(loadsave_t::bzip2);
    }
    state.counters["threads"] = (double)threads;
    state.counters["bare_s"] = bare_sum / (double)state.iterations();
    state.counters["unpack_over_bare"] = unpack_sum / bare_sum;
    remove(path_of(loadsave_t::bzip2).c_str());
}

void modes(benchmark::internal::Benchmark* b) {
    for (int mode : {loadsave_t::binary, loadsave_t::bzip2})
        for (int threads : {1, 8}) b->Args({mode, threads});
    b->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_genre_save)->Apply(modes);
BENCHMARK(BM_genre_load)->Apply(modes);
BENCHMARK(BM_genre_unpack)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
