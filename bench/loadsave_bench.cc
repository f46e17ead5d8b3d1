// Save and load throughput of the buffered savegame stream in each mode, beside zlib, bzip2 or
// plain file transfer of the very same bytes in the same run. The stream's I/O thread should
// hide the encoding, so its time stays close to the library's own (counter "ratio"). The library
// runs on one thread, so the stream packs and unpacks on one too (counter "threads").
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>

#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "raw_transfer.h"

namespace {

// Values for about 64 MB of binary data; XML writes each value as a line of text, so its modes
// use a quarter of the values (still about 80 MB of text).
constexpr uint32 BINARY_RECORDS = 64u * 1000 * 1000 / 40;
constexpr uint32 XML_RECORDS = BINARY_RECORDS / 4;

std::string folder() {
    return access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
}

std::string stream_path(int mode) {
    return folder() + "/jor_bench_" + std::to_string(getpid()) + "_" + std::to_string(mode);
}

using raw_transfer::clock_type;
using raw_transfer::seconds_since;

// The threads the stream may pack and unpack on: those of the raw transfer it is measured against.
constexpr uint8 STREAM_THREADS = 1;

// Sets the stream's thread count for one benchmark and puts the program's back afterwards.
class stream_threads_t {
public:
    stream_threads_t() : saved(env_t::num_threads) { env_t::num_threads = STREAM_THREADS; }
    ~stream_threads_t() { env_t::num_threads = saved; }
    stream_threads_t(const stream_threads_t&) = delete;
    stream_threads_t& operator=(const stream_threads_t&) = delete;

private:
    uint8 saved;
};

// A record shaped like map data: a position, counters, money, flags, a ratio and now and
// then a name; the same sequence writes and reads.
struct record_t {
    sint16 x, y;
    sint8 z;
    uint32 counter;
    sint64 money;
    bool flag;
    uint8 type;
    double ratio;
    const char* name;

    void rdwr(loadsave_t* f, uint32 i) {
        f->rdwr_short(x);
        f->rdwr_short(y);
        f->rdwr_byte(z);
        f->rdwr_long(counter);
        f->rdwr_longlong(money);
        f->rdwr_bool(flag);
        f->rdwr_byte(type);
        f->rdwr_double(ratio);
        if ((i & 15) == 0) {
            f->rdwr_str(name);
            if (f->is_loading()) {
                free(const_cast<char*>(name));
                name = nullptr;
            }
        }
    }
};

record_t make_record(uint32 i, uint32& seed) {
    seed = seed * 1103515245u + 12345u;
    record_t r;
    r.x = (sint16)(i % 1024);
    r.y = (sint16)(i / 1024 % 1024);
    r.z = (sint8)((seed >> 16) & 7);
    r.counter = i;
    r.money = (sint64)(seed >> 8) * 100;
    r.flag = seed & 0x100;
    r.type = (uint8)((seed >> 20) & 31);
    r.ratio = (double)(seed >> 12 & 0xffff) / 64.0;
    r.name = "Station Nordhafen";
    return r;
}

uint32 records_for(int mode) {
    return mode & loadsave_t::xml ? XML_RECORDS : BINARY_RECORDS;
}

double stream_save(int mode) {
    const std::string path = stream_path(mode);
    auto start = clock_type::now();
    loadsave_t f;
    if (!f.wr_open(path.c_str(), (loadsave_t::mode_t)mode, "benchpak/", "0.120.8.22")) return -1;
    f.set_buffered(true);
    uint32 seed = 1;
    const uint32 n = records_for(mode);
    for (uint32 i = 0; i < n; i++) {
        record_t r = make_record(i, seed);
        r.rdwr(&f, i);
    }
    f.set_buffered(false);
    if (f.close()) return -1;
    return seconds_since(start);
}

double stream_load(int mode) {
    const std::string path = stream_path(mode);
    auto start = clock_type::now();
    loadsave_t f;
    if (!f.rd_open(path.c_str())) return -1;
    f.set_buffered(true);
    const uint32 n = records_for(mode);
    record_t r = {};
    for (uint32 i = 0; i < n; i++) r.rdwr(&f, i);
    benchmark::DoNotOptimize(r);
    f.set_buffered(false);
    bool ok = !f.is_error();
    f.close();
    return ok ? seconds_since(start) : -1;
}

// The uncompressed bytes of the stream's file, read once.
const std::string& stream_bytes(int mode) {
    static std::map<int, std::string> cache;
    auto it = cache.find(mode);
    if (it != cache.end()) return it->second;
    return cache[mode] = raw_transfer::unpacked_bytes(stream_path(mode), mode);
}

std::string raw_path(int mode) {
    return stream_path(mode) + ".raw";
}

double raw_save(int mode) {
    return raw_transfer::save(stream_bytes(mode), raw_path(mode), mode);
}

double raw_load(int mode) {
    return raw_transfer::load(raw_path(mode), mode);
}

void report(benchmark::State& state, int mode, double stream_s, double raw_s) {
    const double mb = (double)stream_bytes(mode).size() / 1e6;
    state.SetIterationTime(stream_s);
    state.counters["MB"] = mb;
    state.counters["stream_MBps"] = mb / stream_s;
    state.counters["raw_MBps"] = mb / raw_s;
    state.counters["ratio"] = stream_s / raw_s;
    state.counters["threads"] = env_t::num_threads;
}

void BM_loadsave_save(benchmark::State& state) {
    const int mode = (int)state.range(0);
    const stream_threads_t threads;
    for (auto _ : state) {
        double stream_s = stream_save(mode);
        if (stream_s < 0) {
            state.SkipWithError("saving failed");
            return;
        }
        double raw_s = raw_save(mode);
        report(state, mode, stream_s, raw_s);
    }
}

void BM_loadsave_load(benchmark::State& state) {
    const int mode = (int)state.range(0);
    const stream_threads_t threads;
    if (access(stream_path(mode).c_str(), F_OK) != 0) stream_save(mode);
    if (access(raw_path(mode).c_str(), F_OK) != 0) raw_save(mode);
    for (auto _ : state) {
        double stream_s = stream_load(mode);
        if (stream_s < 0) {
            state.SkipWithError("loading failed");
            return;
        }
        double raw_s = raw_load(mode);
        report(state, mode, stream_s, raw_s);
    }
    remove(stream_path(mode).c_str());
    remove(raw_path(mode).c_str());
}

void all_modes(benchmark::internal::Benchmark* b) {
    for (int mode : {loadsave_t::binary, loadsave_t::zipped, loadsave_t::bzip2, loadsave_t::xml,
                     loadsave_t::xml_zipped, loadsave_t::xml_bzip2}) {
        b->Arg(mode);
    }
    b->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_loadsave_save)->Apply(all_modes);
BENCHMARK(BM_loadsave_load)->Apply(all_modes);
