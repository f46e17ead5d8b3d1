// Saving and loading a world of the genre's scale: generated with the demo set, the city rules and
// speed bonuses loaded as at start, 1024 x 1024 with 432 towns and 880 factories (JOR_GENRE_SIZE
// picks another side, the content scaled with the area), in binary and bzip2 on 1 and 8 threads.
// Counters: "load_over_save" (a load over the save of the same world just before it, target
// binary <= 1.5; "best_load_over_save" the fastest load over the fastest save), "load_over_bare"
// (a load over the single-threaded bare decompressor, or plain read, of the very file, in wall
// seconds; "load_over_bare_cpu" the fastest load over the decoding thread's CPU seconds, best of
// a few runs, the steady form of the target bzip2 on 8 threads <= 0.6), "cpu_load_over_save" (the same over
// the CPU seconds of the process), "load_own_cpu_s" (the CPU seconds of the loading thread
// alone) and "threads". BM_genre_destroy times deleting the loaded world. BM_genre_memory gives
// the generated world's heap and peak growth per tile and where the bytes of a tile go.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "bauer/vehikelbauer.h"
#include "bench_screen.h"
#include "bench_world.h"
#include "boden/boden.h"
#include "boden/brueckenboden.h"
#include "boden/fundament.h"
#include "boden/monorailboden.h"
#include "boden/tunnelboden.h"
#include "boden/wasser.h"
#include "boden/wege/strasse.h"
#include "dataobj/environment.h"
#include "dataobj/savegame_unpacker.h"
#include "gui/jorwin.h"
#include "jorcity.h"
#include "genre_world.h"
#include "jorplan.h"
#include "jorworld.h"
#include "obj/baum.h"
#include "obj/gebaeude.h"
#include "raw_transfer.h"

namespace {

using raw_transfer::clock_type;
using raw_transfer::seconds_since;

std::string path_of(int mode) {
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(dir) + "/jor_genre_load_" + std::to_string(getpid()) + "_" + std::to_string(mode) +
           ".sve";
}

// Bytes of the heap in use (small blocks and mapped ones).
double heap_bytes() {
    const struct mallinfo2 m = mallinfo2();
    return (double)(m.uordblks + m.hblkhd);
}

// A field of /proc/self/status in bytes ("VmHWM", the peak resident size).
double status_bytes(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line)) {
        if (line.compare(0, key.size(), key) == 0) return atof(line.c_str() + key.size()) * 1024.0;
    }
    return 0;
}

struct genre_scene_t {
    bool ready = false;
    double create_s = 0;
    // Growth of the heap in use and of the peak resident size while the world was made.
    double heap_growth = 0, peak_growth = 0;
    std::unique_ptr<karte_t> world;

    genre_scene_t() {
        if (!genre_world::load_rules()) return;
        bench_world::generated_world_settings_t program_settings;
        const sint16 n = genre_world::side();
        settings_t s = genre_world::settings(n);
        setjorrand(4711, 0xFFFFFFFFu);
        const double heap_before = heap_bytes(), peak_before = status_bytes("VmHWM");
        auto start = clock_type::now();
        world = std::make_unique<karte_t>();
        world->init(&s, nullptr);
        genre_world::start_companies(*world);
        create_s = seconds_since(start);
        heap_growth = heap_bytes() - heap_before;
        peak_growth = status_bytes("VmHWM") - peak_before;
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

// Seconds of CPU the process has used (all its threads): beside the wall clock, as a busy
// machine stretches the wall time of both sides unevenly.
double process_cpu_s() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

double world_save(int mode, double* cpu_s = nullptr) {
    const double cpu_start = process_cpu_s();
    auto start = clock_type::now();
    const bool ok = scene().world->save(path_of(mode).c_str(), (loadsave_t::mode_t)mode,
                                        env_t::savegame_version_str, true);
    if (cpu_s) *cpu_s += process_cpu_s() - cpu_start;
    return ok ? seconds_since(start) : -1;
}

// Seconds of CPU the calling thread has used.
double thread_cpu_s() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

double world_load(int mode, double* cpu_s = nullptr, double* own_cpu_s = nullptr) {
    const double cpu_start = process_cpu_s(), own_start = thread_cpu_s();
    auto start = clock_type::now();
    const bool ok = scene().world->load(path_of(mode).c_str());
    const double s = seconds_since(start);
    if (cpu_s) *cpu_s += process_cpu_s() - cpu_start;
    if (own_cpu_s) *own_cpu_s += thread_cpu_s() - own_start;
    destroy_all_win(true);
    return ok ? s : -1;
}

// The seconds of the bare single-threaded decompressor reading the world's file (for binary files
// a plain read through zlib, as the stream reads them).
double bare_read(int mode) {
    return raw_transfer::load(path_of(mode),
                              mode & loadsave_t::bzip2 ? loadsave_t::bzip2 : loadsave_t::zipped);
}

// The bare decompressor as a steady baseline: the CPU seconds of the decoding thread (this one),
// the best of a few runs over the very file, so a busy machine neither stretches it by waiting
// for a core nor swings it from run to run.
constexpr int BARE_RUNS = 4;
double bare_read_cpu(int mode) {
    double best = -1;
    for (int i = 0; i < BARE_RUNS; i++) {
        const double start = thread_cpu_s();
        bare_read(mode);
        const double s = thread_cpu_s() - start;
        if (best < 0 || s < best) best = s;
    }
    return best;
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
    double save_sum = 0, load_sum = 0, bare_sum = 0, save_cpu = 0, load_cpu = 0, load_own_cpu = 0;
    double save_best = -1, load_best = -1;
    for (auto _ : state) {
        const double save_s = world_save(mode, &save_cpu);
        const double load_s = world_load(mode, &load_cpu, &load_own_cpu);
        if (save_s < 0 || load_s < 0) {
            state.SkipWithError("loading failed");
            return;
        }
        const double bare_s = bare_read(mode);
        state.SetIterationTime(load_s);
        save_sum += save_s;
        load_sum += load_s;
        bare_sum += bare_s;
        if (save_best < 0 || save_s < save_best) save_best = save_s;
        if (load_best < 0 || load_s < load_best) load_best = load_s;
    }
    // Every save writes the same bytes, so the last file stands for all of them.
    const double bare_cpu = bare_read_cpu(mode);
    state.counters["threads"] = (double)state.range(1);
    state.counters["save_s"] = save_sum / (double)state.iterations();
    state.counters["bare_s"] = bare_sum / (double)state.iterations();
    state.counters["bare_cpu_s"] = bare_cpu;
    state.counters["load_over_save"] = load_sum / save_sum;
    state.counters["best_load_over_save"] = load_best / save_best;
    state.counters["load_over_bare"] = load_sum / bare_sum;
    state.counters["load_over_bare_cpu"] = load_best / bare_cpu;
    state.counters["load_cpu_s"] = load_cpu / (double)state.iterations();
    state.counters["load_own_cpu_s"] = load_own_cpu / (double)state.iterations();
    state.counters["cpu_load_over_save"] = load_cpu / save_cpu;
    remove(path_of(mode).c_str());
}

// Deleting the loaded world on its own, as a load or a new map does first: "destroy_s" the wall
// seconds of the call, "destroy_cpu_s" the CPU seconds of the process until the old world's
// memory is back, and "destroy_over_load" the call over the load that follows it.
void BM_genre_destroy(benchmark::State& state) {
    if (!scene().ready) {
        state.SkipWithError("demo pak set not found");
        return;
    }
    if (world_save(loadsave_t::binary) < 0) {
        state.SkipWithError("saving failed");
        return;
    }
    double destroy_sum = 0, cpu_sum = 0, load_sum = 0;
    for (auto _ : state) {
        const double cpu_start = process_cpu_s();
        auto start = clock_type::now();
        scene().world->destroy();
        const double s = seconds_since(start);
        karte_t::wait_for_old_worlds();
        cpu_sum += process_cpu_s() - cpu_start;
        destroy_sum += s;
        state.SetIterationTime(s);
        const double load_s = world_load(loadsave_t::binary);
        if (load_s < 0) {
            state.SkipWithError("loading failed");
            return;
        }
        load_sum += load_s;
    }
    state.counters["destroy_s"] = destroy_sum / (double)state.iterations();
    state.counters["destroy_cpu_s"] = cpu_sum / (double)state.iterations();
    state.counters["destroy_over_load"] = destroy_sum / load_sum;
    remove(path_of(loadsave_t::binary).c_str());
}

// The back walls of every surface ground of the generated world, row by row, read from the
// grounds themselves as every change but a load's row pass does: "ns_per_ground" the time of one.
void BM_genre_back_images(benchmark::State& state) {
    if (!scene().ready) {
        state.SkipWithError("demo pak set not found");
        return;
    }
    karte_t& world = *scene().world;
    const koord size = world.get_size();
    double grounds = 0;
    for (auto _ : state) {
        for (sint16 y = 0; y < size.y; y++)
            for (sint16 x = 0; x < size.x; x++) {
                grund_t* gr = world.lookup_kartenboden(x, y);
                gr->calc_back_image(gr->get_disp_height(), gr->get_disp_slope());
            }
        grounds += (double)size.x * size.y;
    }
    state.counters["ns_per_ground"] =
        benchmark::Counter(grounds * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Minor page faults of the process so far: fresh pages the decoders touch.
double page_faults() {
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return (double)u.ru_minflt;
}

// The bzip2 file through the savegame's block decoder alone on that many threads, beside the bare
// single-threaded decompressor: the part of a load that threads can take. "unpack_cpu_s" is the
// CPU seconds of the process (all workers) per pass, "cpu_over_bare_cpu" that over the bare
// decoder's CPU seconds (best of the passes, "bare_cpu_s"), "unpack_over_bare_cpu" the fastest
// pass's wall seconds over them, and "faults" the minor page faults per pass.
void BM_genre_unpack(benchmark::State& state) {
    const int threads = (int)state.range(0);
    if (!scene().ready) {
        state.SkipWithError("demo pak set not found");
        return;
    }
    if (access(path_of(loadsave_t::bzip2).c_str(), F_OK) != 0) world_save(loadsave_t::bzip2);
    double unpack_sum = 0, bare_sum = 0, cpu_sum = 0, fault_sum = 0, best = -1, bare_cpu = -1;
    for (auto _ : state) {
        const double cpu_start = process_cpu_s(), faults_start = page_faults();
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
        cpu_sum += process_cpu_s() - cpu_start;
        fault_sum += page_faults() - faults_start;
        benchmark::DoNotOptimize(total);
        state.SetIterationTime(s);
        unpack_sum += s;
        if (best < 0 || s < best) best = s;
        const double bare_start = thread_cpu_s();
        bare_sum += bare_read(loadsave_t::bzip2);
        const double bare_cpu_s = thread_cpu_s() - bare_start;
        if (bare_cpu < 0 || bare_cpu_s < bare_cpu) bare_cpu = bare_cpu_s;
    }
    const double passes = (double)state.iterations();
    state.counters["threads"] = (double)threads;
    state.counters["bare_s"] = bare_sum / passes;
    state.counters["bare_cpu_s"] = bare_cpu;
    state.counters["unpack_over_bare"] = unpack_sum / bare_sum;
    state.counters["unpack_cpu_s"] = cpu_sum / passes;
    state.counters["cpu_over_bare_cpu"] = cpu_sum / passes / bare_cpu;
    state.counters["unpack_over_bare_cpu"] = best / bare_cpu;
    state.counters["faults"] = fault_sum / passes;
    remove(path_of(loadsave_t::bzip2).c_str());
}

// A block of the small-object lists that grounds, trees and object arrays come from.
double block_bytes(size_t size) {
    return (double)(size < 8 ? 8 : (size + 3) / 4 * 4);
}

double ground_bytes(const grund_t* gr) {
    switch (gr->get_typ()) {
    case grund_t::boden:
        return block_bytes(sizeof(boden_t));
    case grund_t::wasser:
        return block_bytes(sizeof(wasser_t));
    case grund_t::fundament:
        return block_bytes(sizeof(fundament_t));
    case grund_t::tunnelboden:
        return block_bytes(sizeof(tunnelboden_t));
    case grund_t::brueckenboden:
        return block_bytes(sizeof(brueckenboden_t));
    default:
        return block_bytes(sizeof(monorailboden_t));
    }
}

// Where the bytes of the generated world go, per tile: the squares with their ground and stop
// arrays, the height grids, the grounds, the object arrays, trees, buildings, ways and the
// other objects (at their class sizes); "rest_B" is the heap growth none of these explains
// (towns, factories, stops, tables, allocator slack).
void BM_genre_memory(benchmark::State& state) {
    if (!scene().ready) {
        state.SkipWithError("demo pak set not found");
        return;
    }
    const karte_t& world = *scene().world;
    const koord size = world.get_size();
    const double tiles = (double)size.x * size.y;
    double squares = 0, heights = 0, grounds = 0, arrays = 0, trees = 0, buildings = 0, ways = 0, other = 0;
    double tree_count = 0, object_count = 0, ground_count = 0;
    for (auto _ : state) {
        squares = (double)sizeof(planquadrat_t) * tiles;
        heights = (double)(size.x + 1) * (size.y + 1) + tiles;
        grounds = arrays = trees = buildings = ways = other = 0;
        tree_count = object_count = ground_count = 0;
        for (sint16 y = 0; y < size.y; y++)
            for (sint16 x = 0; x < size.x; x++) {
                const planquadrat_t* plan = world.access(koord(x, y));
                if (plan->get_boden_count() > 1) squares += (double)plan->get_boden_count() * sizeof(void*);
                squares += (double)((plan->get_haltlist_count() + 3) / 4 * 4) * sizeof(halthandle_t);
                for (uint8 i = 0; i < plan->get_boden_count(); i++) {
                    const grund_t* gr = plan->get_boden_bei(i);
                    grounds += ground_bytes(gr);
                    ground_count++;
                    const uint8 cap = gr->get_objlist().get_capacity();
                    if (cap > 1) arrays += cap <= 16 ? block_bytes(cap * sizeof(void*)) : cap * sizeof(void*);
                    for (uint8 j = 0; j < gr->get_top(); j++) {
                        const obj_t* obj = gr->obj_bei(j);
                        object_count++;
                        switch (obj->get_typ()) {
                        case obj_t::baum:
                            trees += block_bytes(sizeof(baum_t));
                            tree_count++;
                            break;
                        case obj_t::gebaeude:
                            buildings += (double)sizeof(gebaeude_t);
                            break;
                        case obj_t::way:
                            ways += dynamic_cast<const strasse_t*>(obj) ? (double)sizeof(strasse_t)
                                                                        : (double)sizeof(weg_t);
                            break;
                        default:
                            other += (double)sizeof(obj_t);
                        }
                    }
                }
            }
    }
    const double named = squares + heights + grounds + arrays + trees + buildings + ways + other;
    state.counters["bytes_per_tile"] = scene().heap_growth / tiles;
    state.counters["peak_bytes_per_tile"] = scene().peak_growth / tiles;
    state.counters["square_B"] = squares / tiles;
    state.counters["heights_B"] = heights / tiles;
    state.counters["grounds_B"] = grounds / tiles;
    state.counters["objlists_B"] = arrays / tiles;
    state.counters["trees_B"] = trees / tiles;
    state.counters["buildings_B"] = buildings / tiles;
    state.counters["ways_B"] = ways / tiles;
    state.counters["other_objs_B"] = other / tiles;
    state.counters["rest_B"] = (scene().heap_growth - named) / tiles;
    state.counters["grounds_per_tile"] = ground_count / tiles;
    state.counters["objects_per_tile"] = object_count / tiles;
    state.counters["trees_per_tile"] = tree_count / tiles;
}

void modes(benchmark::internal::Benchmark* b) {
    for (int mode : {loadsave_t::binary, loadsave_t::bzip2})
        for (int threads : {1, 8}) b->Args({mode, threads});
    b->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_genre_memory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_genre_back_images)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_genre_save)->Apply(modes);
BENCHMARK(BM_genre_load)->Apply(modes);
BENCHMARK(BM_genre_destroy)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_genre_unpack)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
