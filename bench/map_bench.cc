// Memory per tile of a flat 1024 x 1024 world (square, ground and its object list) and the time
// to save and load its squares, beside the bare stream moving the same number of bytes in the
// same mode in the same run (counter "ratio").
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <string>
#include <unistd.h>

#include "boden/boden.h"
#include "dataobj/loadsave.h"
#include "jorplan.h"
#include "jorworld.h"

namespace {

// Builds flat worlds of SIZE x SIZE = 1,048,576 squares, reads the heap growth of one, and times
// how another passes through a savegame stream and back. Both benchmarks set up the squares first
// and then put a ground on them. The save and load benchmark runs four stages over one file, and
// their order matters: the map must be read back before the bare values overwrite it.
constexpr sint16 SIZE = 1024;

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point start) {
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

std::string bench_path(const char* tag) {
    // /dev/shm is held in memory on Linux, so disk speed stays out of the timings where it is
    // writable.
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(dir) + "/jor_map_bench_" + std::to_string(getpid()) + "_" + tag;
}

void fill_flat(karte_t& world) {
    for (sint16 y = 0; y < SIZE; y++)
        for (sint16 x = 0; x < SIZE; x++)
            world.access_nocheck(koord(x, y))
                ->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
}

void BM_map_memory_per_tile(benchmark::State& state) {
    double bytes = 0;
    for (auto _ : state) {
        // Taken before the world exists, so its fixed parts are spread over the tiles too.
        // uordblks counts the heap blocks in use and hblkhd the blocks that malloc maps
        // separately, as it does for large arrays.
        const size_t before = mallinfo2().uordblks + mallinfo2().hblkhd;
        {
            karte_t world;
            world.init_tiles(SIZE, SIZE);
            fill_flat(world);
            // Must be read inside the block, while the world is still alive.
            bytes = (double)(mallinfo2().uordblks + mallinfo2().hblkhd - before) / ((double)SIZE * SIZE);
        }
    }
    state.counters["bytes_per_tile"] = bytes;
    state.counters["square"] = sizeof(planquadrat_t);
    state.counters["ground"] = sizeof(boden_t);
}
BENCHMARK(BM_map_memory_per_tile)->Unit(benchmark::kMillisecond)->Iterations(1);

// Saves, then loads the squares; then the same byte count as bare 64-bit values.
void BM_map_save_load(benchmark::State& state) {
    const loadsave_t::mode_t mode = (loadsave_t::mode_t)state.range(0);
    const std::string path = bench_path(mode == loadsave_t::binary ? "bin" : "zip");
    double map_save = 0, map_load = 0, bare_save = 0, bare_load = 0;
    long bytes = 0;
    for (auto _ : state) {
        {
            karte_t world;
            world.init_tiles(SIZE, SIZE);
            fill_flat(world);
            loadsave_t f;
            f.wr_open(path.c_str(), mode, "pak/", "0.120.8.22");
            f.set_buffered(true);
            // The clock starts once the world is built and the file is open, and stops after
            // close, so work left until the end of the stream is counted.
            const auto start = clock_type::now();
            for (sint16 y = 0; y < SIZE; y++)
                for (sint16 x = 0; x < SIZE; x++) world.access_nocheck(koord(x, y))->rdwr(&f, koord(x, y));
            f.set_buffered(false);
            f.close();
            map_save = seconds_since(start);
        }
        {
            karte_t world;
            // No ground is placed here, unlike before saving.
            world.init_tiles(SIZE, SIZE);
            loadsave_t f;
            f.rd_open(path.c_str());
            f.set_buffered(true);
            const auto start = clock_type::now();
            // The same row by row order as when saving, since the position comes from the loop.
            for (sint16 y = 0; y < SIZE; y++)
                for (sint16 x = 0; x < SIZE; x++) world.access_nocheck(koord(x, y))->rdwr(&f, koord(x, y));
            f.set_buffered(false);
            f.close();
            map_load = seconds_since(start);
            // Every flat square writes the same 11 bytes: ids, heights, climate, text, slope, ends, count.
            bytes = 11L * SIZE * SIZE;
        }
        {
            loadsave_t f;
            f.wr_open(path.c_str(), mode, "pak/", "0.120.8.22");
            f.set_buffered(true);
            const auto start = clock_type::now();
            // Zeros compress about as well as a flat map.
            for (long i = 0; i < bytes / 8; i++) {
                sint64 v = 0;
                f.rdwr_longlong(v);
            }
            f.set_buffered(false);
            f.close();
            bare_save = seconds_since(start);
        }
        {
            loadsave_t f;
            f.rd_open(path.c_str());
            f.set_buffered(true);
            const auto start = clock_type::now();
            for (long i = 0; i < bytes / 8; i++) {
                sint64 v = 0;
                f.rdwr_longlong(v);
            }
            f.set_buffered(false);
            f.close();
            bare_load = seconds_since(start);
        }
    }
    remove(path.c_str());
    state.counters["map_save_ms"] = map_save * 1000;
    state.counters["map_load_ms"] = map_load * 1000;
    state.counters["bare_save_ms"] = bare_save * 1000;
    state.counters["bare_load_ms"] = bare_load * 1000;
    // Above 1 the squares take longer than the bare stream: 30 ms against 20 ms gives 1.5.
    state.counters["save_ratio"] = map_save / bare_save;
    state.counters["load_ratio"] = map_load / bare_load;
}
// The stage times are assigned, not summed, which fits the single iteration.
BENCHMARK(BM_map_save_load)
    ->Arg(loadsave_t::binary)
    ->Arg(loadsave_t::zipped)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
