// Listing 1,000 savegames in the load dialog: with a warm header cache, with a cold one (every
// header read), and the file status queries alone as the baseline, in the same run. Counters:
// "ratio" warm listing against the status queries (target: at most 2), "cold_ratio" likewise.
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "gui/loadsave_frame.h"
#include "jorevent.h"
#include "jorsys.h"

namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;
constexpr int GAMES = 1000;

// A user folder with GAMES header-only savegames; the working folder while it lives.
struct games_folder_t {
    fs::path root = fs::temp_directory_path() / ("bench_saves_" + std::to_string(getpid()));
    fs::path old_dir = fs::current_path();
    games_folder_t() {
        fs::create_directories(root / "save");
        fs::current_path(root);
        for (int i = 0; i < GAMES; i++) {
            loadsave_t file;
            const std::string name = "save/game" + std::to_string(i) + ".sve";
            if (file.wr_open(name.c_str(), loadsave_t::zipped, i % 2 ? "pak64/" : "pak128/", "0.120.8.22")) {
                sint32 v = i;
                file.rdwr_long(v);
                file.close();
            }
        }
    }
    ~games_folder_t() {
        fs::current_path(old_dir);
        fs::remove_all(root);
    }
};

double seconds_of(clock_type::duration d) {
    return std::chrono::duration<double>(d).count();
}

double list_once(bool cold) {
    if (cold) loadsave_frame_t::cached_info().clear();
    const auto start = clock_type::now();
    loadsave_frame_t dialog(true);
    event_t open(EV_WINDOW);
    open.ev_code = WINCODE_OPEN;
    dialog.infowin_event(&open);
    return seconds_of(clock_type::now() - start);
}

double stat_once() {
    const auto start = clock_type::now();
    struct stat st;
    for (int i = 0; i < GAMES; i++) {
        const std::string name = "save/game" + std::to_string(i) + ".sve";
        benchmark::DoNotOptimize(dr_stat(name.c_str(), &st));
    }
    return seconds_of(clock_type::now() - start);
}

void BM_savegame_listing(benchmark::State& state) {
    games_folder_t folder;
    env_t::objfilename = "pak64/";
    list_once(true); // warms the cache and the file system
    double warm = 0, cold = 0, base = 0;
    for (auto _ : state) {
        base += stat_once();
        warm += list_once(false);
        cold += list_once(true);
    }
    loadsave_frame_t::cached_info().clear();
    const double n = (double)state.iterations();
    state.counters["stat_ms"] = 1000 * base / n;
    state.counters["warm_ms"] = 1000 * warm / n;
    state.counters["cold_ms"] = 1000 * cold / n;
    state.counters["ratio"] = warm / base;
    state.counters["cold_ratio"] = cold / base;
}
BENCHMARK(BM_savegame_listing)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
