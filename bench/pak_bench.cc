// Loading a pak set of 20,000 mostly distinct images from several pak files, beside reading
// the very same files into memory in the same run (counter "ratio": load time / read time).
// Loading decodes every node, checksums and registers each image with the renderer.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "dataobj/environment.h"
#include "descriptor/reader/image_reader.h"
#include "descriptor/reader/obj_reader.h"
#include "display/image_store.h"
#include "pakwriter/image_writer.h"
#include "pakwriter/pak_file.h"
#include "utils/searchfolder.h"

namespace {

constexpr int FILES = 10;
constexpr int IMAGES = 20000;
constexpr int TILE_W = 64, TILE_H = 32;

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point start) {
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

// A ground-tile diamond whose colours depend on the image number; every 20th image repeats
// an earlier one, as pak sets repeat images.
std::vector<uint16> diamond_words(uint32 n) {
    if (n % 20 == 19) n -= 7;
    std::vector<uint16> words;
    for (int r = 0; r < TILE_H; r++) {
        const int half = r < TILE_H / 2 ? r + 1 : TILE_H - r;
        const int clear = TILE_W / 2 - 2 * half;
        words.push_back(uint16(clear));
        words.push_back(uint16(4 * half));
        for (int c = 0; c < 4 * half; c++) {
            words.push_back(uint16((n * 2654435761u + uint32(r) * 40503u + uint32(c) * 97u) >> 16 & 0x7FFF));
        }
        words.push_back(0);
    }
    return words;
}

struct pak_set_t {
    std::vector<std::string> files;

    pak_set_t() {
        const std::string folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        for (int f = 0; f < FILES; f++) {
            pak_file_t file;
            for (int i = 0; i < IMAGES / FILES; i++) {
                const uint32 n = uint32(f * (IMAGES / FILES) + i);
                file.root.add_child(
                    image_writer_t::image_words(0, 0, TILE_W, TILE_H, diamond_words(n), true));
            }
            files.push_back(folder + "/jor_pak_bench_" + std::to_string(getpid()) + "_" + std::to_string(f) +
                            ".pak");
            std::string error;
            if (!file.write(files.back(), &error)) fprintf(stderr, "%s\n", error.c_str());
        }
    }
    ~pak_set_t() {
        for (const std::string& name : files) remove(name.c_str());
    }
};

// Reads every file whole, as the loader does before decoding.
size_t read_plain(const std::vector<std::string>& files) {
    size_t total = 0;
    std::vector<uint8> buffer;
    for (const std::string& name : files) {
        FILE* f = fopen(name.c_str(), "rb");
        if (!f) continue;
        fseek(f, 0, SEEK_END);
        buffer.resize(size_t(ftell(f)));
        fseek(f, 0, SEEK_SET);
        total += fread(buffer.data(), 1, buffer.size(), f);
        fclose(f);
        benchmark::DoNotOptimize(buffer.data());
    }
    return total;
}

void BM_pak_load_images(benchmark::State& state) {
    static pak_set_t set;
    env_t::verbose_debug = 0;
    double load_seconds = 0, read_seconds = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        const image_id before = get_image_count();
        auto start = clock_type::now();
        bytes += read_plain(set.files);
        read_seconds += seconds_since(start);

        start = clock_type::now();
        for (const std::string& name : set.files) obj_reader_t::read_file(name.c_str());
        const double t = seconds_since(start);
        load_seconds += t;
        state.SetIterationTime(t);

        // The next round must register its images anew. The images themselves stay alive, as
        // loaded descriptors do.
        image_reader_t::forget_shared_images();
        display_free_all_images_above(before);
    }
    state.counters["ratio"] = load_seconds / read_seconds;
    state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(BM_pak_load_images)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The whole demo pak set the build generates, against reading the same files in the same run.
void BM_pak_load_demo_set(benchmark::State& state) {
    env_t::verbose_debug = 0;
    searchfolder_t found;
    found.search(std::string(JOR_BUILD_DIR) + "/pak/", "pak");
    const std::vector<std::string> files(found.begin(), found.end());
    double load_seconds = 0, read_seconds = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        const image_id before = get_image_count();
        auto start = clock_type::now();
        bytes += read_plain(files);
        read_seconds += seconds_since(start);
        start = clock_type::now();
        for (const std::string& name : files) obj_reader_t::read_file(name.c_str());
        const double t = seconds_since(start);
        load_seconds += t;
        state.SetIterationTime(t);
        image_reader_t::forget_shared_images();
        display_free_all_images_above(before);
    }
    // The reads left the registries holding the last pass's objects, unresolved and without
    // their images: one whole load, as the program makes it, leaves a usable set for the
    // benchmarks after this one.
    obj_reader_t::read_file(JOR_BUILD_DIR "/themes/jorvalund-skins.pak");
    for (const std::string& name : files) obj_reader_t::read_file(name.c_str());
    obj_reader_t::finish_loading();
    state.counters["ratio"] = load_seconds / read_seconds;
    state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(BM_pak_load_demo_set)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
