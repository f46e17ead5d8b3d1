// Clearing a train's reservation on a world of 1,000,000 ways beside a plain loop reading each
// way's type (target within 2x), and the rebuild of 40 restorable windows after a theme change
// (through memory; its copy dlgpos.xml is written again only when the windows change) beside
// closing them and opening them again directly (target within 5x).
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench_screen.h"
#include "bench_world.h"
#include "boden/wege/schiene.h"
#include "boden/wege/strasse.h"
#include "gui/convoi_info.h"
#include "gui/goods_frame.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "gui/loadfont_frame.h"
#include "gui/scenario_info.h"
#include "gui/themeselector.h"
#include "gui/ki_kontroll.h"
#include "gui/map_frame.h"
#include "gui/message_frame.h"
#include "gui/message_option.h"
#include "gui/money_frame.h"
#include "gui/schedule_list.h"
#include "jortool_query.h"
#include "player/jorplay.h"

namespace {

// Seconds per iteration of the baselines, for the ratios the measured benchmarks report.
double type_loop_seconds = 0, reopen_seconds = 0;

// Returns 0 for a run without iterations, which the ratio code reads as "no baseline". The clock
// runs on through paused timing, so it suits only loops that have no untimed work inside.
double seconds_per_iteration(std::chrono::steady_clock::time_point start, benchmark::State& state) {
    const std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
    return state.iterations() ? d.count() / double(state.iterations()) : 0;
}

// A 4 x 4 map whose square (1, 1) holds the clicked track, and 1,000,000 ways in all: tracks
// and roads, every thousandth track held by the train.
struct reservation_world_t {
    karte_t world;
    std::vector<std::unique_ptr<weg_t>> ways;
    // Plain pointers to tracks that ways owns; they stay valid because ways keeps its elements for
    // as long as this object lives.
    std::vector<schiene_t*> held;
    convoihandle_t train;
    // Kept out of both ways and held, so reserve() has to handle it separately.
    schiene_t* clicked = nullptr;

    reservation_world_t() {
        world.init_tiles(4, 4);
        bench_world::flat_ground(world, 4, 4);
        world.init_new_player(0, player_t::HUMAN);
        train = (new convoi_t(world.get_player(0)))->get_handle();
        clicked = new schiene_t();
        world.lookup_kartenboden(koord(1, 1))->neuen_weg_bauen(clicked, ribi_t::all, nullptr);
        ways.reserve(1000000);
        // Counts the global list of ways rather than the vector, so ways already listed there
        // count towards the million.
        while (weg_t::get_alle_wege().get_count() < 1000000) {
            // Even positions become tracks and odd ones roads, so the two types alternate in the
            // order of creation.
            if (ways.size() % 2) {
                ways.emplace_back(new strasse_t());
            } else {
                auto* track = new schiene_t();
                // Positions 0, 2000, 4000 and so on up to 998000 are taken, which makes 500 held
                // tracks besides the clicked one.
                if (ways.size() % 2000 == 0) held.push_back(track);
                ways.emplace_back(track);
            }
        }
    }
    // Puts the train back on the clicked track and the held ones. It has to run before every timed
    // clearing, or later iterations would find nothing left to clear.
    void reserve() {
        clicked->reserve(train, ribi_t::none);
        for (schiene_t* t : held) t->reserve(train, ribi_t::none);
    }
};

// Built on first use and kept until the program ends, so both benchmarks work on the same million
// ways and the costly construction happens once.
reservation_world_t& reservation_world() {
    static reservation_world_t* w = new reservation_world_t();
    return *w;
}

void BM_read_the_type_of_1000000_ways(benchmark::State& state) {
    // Called for its side effect: the ways must exist before the clock starts, or building them
    // would count as reading.
    reservation_world();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        uint32 sum = 0;
        for (const weg_t* w : weg_t::get_alle_wege()) sum += uint32(w->get_waytype());
        benchmark::DoNotOptimize(sum);
    }
    type_loop_seconds = seconds_per_iteration(start, state);
}
BENCHMARK(BM_read_the_type_of_1000000_ways)->Unit(benchmark::kMillisecond);

void BM_clear_a_reservation_among_1000000_ways(benchmark::State& state) {
    reservation_world_t& w = reservation_world();
    tool_clear_reservation_t tool;
    const koord3d pos = w.clicked->get_pos();
    // Sums the clearing calls alone. The library's paused timer does not feed the ratio, so the
    // reserving has to be kept out of this sum as well.
    std::chrono::duration<double> timed{0};
    for (auto _ : state) {
        state.PauseTiming();
        w.reserve();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(tool.work(w.world.get_player(0), pos));
        timed += std::chrono::steady_clock::now() - start;
    }
    // Guards against timing a tool that does nothing: after the last clearing the clicked track
    // must be free. The held tracks are not checked.
    if (w.clicked->is_reserved()) state.SkipWithError("the reservation stayed");
    // With a clearing of 3 ms and a type loop of 2 ms the ratio is 1.5. Without a measured type
    // loop there is no counter.
    if (type_loop_seconds > 0 && state.iterations())
        state.counters["ratio"] = timed.count() / double(state.iterations()) / type_loop_seconds;
}
BENCHMARK(BM_clear_a_reservation_among_1000000_ways)->Unit(benchmark::kMillisecond);

// 15 companies with a finance and a line window each, two convoy windows and eight windows of
// other kinds.
struct window_world_t {
    karte_t world;
    std::string folder;
    std::vector<convoihandle_t> trains;
    window_world_t() {
        bench_screen::start_renderer();
        gui_theme_t::init_gui_defaults();
        world.init_tiles(4, 4);
        for (uint8 n = 0; n < 15; n++) world.init_new_player(n, player_t::HUMAN);
        for (int i = 0; i < 2; i++) trains.push_back((new convoi_t(world.get_player(0)))->get_handle());
        win_set_world(&world);
        // The process id gives benches running at the same time separate folders.
        folder = std::filesystem::temp_directory_path().string() + "/jor_bench_windows_" +
                 std::to_string(getpid()) + "/";
        std::filesystem::create_directories(folder);
        env_t::user_dir = folder.c_str();
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s/",
                 std::filesystem::current_path().string().c_str());
    }
    ~window_world_t() { std::filesystem::remove_all(folder); }
    // Opens 15 x 2 company windows, 2 convoy windows and 8 others, 40 in all. It closes nothing
    // itself, so callers clear the screen first.
    void open_all() {
        int i = 0;
        auto place = [&](gui_frame_t* f, ptrdiff_t magic) {
            // Spreads the windows by their running number: the first lands at (20, 40), the second
            // at (57, 63), the last at (1463, 137), where the vertical offset 897 has wrapped to
            // 97.
            create_win(20 + (i * 37) % 1500, 40 + (i * 23) % 800, f, w_info, magic);
            i++;
        };
        for (uint8 n = 0; n < 15; n++) {
            // Adding the company number gives the same kind of window a different magic number for
            // each company.
            place(new money_frame_t(world.get_player(n)), magic_finances_t + n);
            place(new schedule_list_gui_t(world.get_player(n)), magic_line_management_t + n);
        }
        for (convoihandle_t c : trains) place(new convoi_info_t(c), magic_convoi_info + c.get_id());
        place(new goods_frame_t(), magic_goodslist);
        place(new message_frame_t(), magic_messageframe);
        place(new message_option_t(), magic_message_options);
        place(new map_frame_t(), magic_reliefmap);
        place(new ki_kontroll_t(), magic_ki_kontroll_t);
        place(new themeselector_t(), magic_themes);
        place(new scenario_info_t(), magic_scenario_info);
        place(new loadfont_frame_t(), magic_font);
    }
};

window_world_t& window_world() {
    static window_world_t* w = new window_world_t();
    return *w;
}

void BM_close_and_open_40_windows(benchmark::State& state) {
    window_world_t& w = window_world();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Closing comes first in the iteration, so open_all() starts from an empty screen and the
        // last set is still open for the count below.
        destroy_all_win(true);
        w.open_all();
    }
    reopen_seconds = seconds_per_iteration(start, state);
    state.counters["windows"] = win_get_open_count();
    destroy_all_win(true);
}
BENCHMARK(BM_close_and_open_40_windows)->Unit(benchmark::kMicrosecond);

void BM_rebuild_40_windows(benchmark::State& state) {
    window_world_t& w = window_world();
    destroy_all_win(true);
    w.open_all();
    const auto start = std::chrono::steady_clock::now();
    // Needs no reopening in the loop, as a rebuild leaves its windows open for the next one. The
    // windows counter shows whether they came back.
    for (auto _ : state) rebuild_windows();
    // Taken before the windows are closed, so that the clean-up does not count towards the
    // rebuild.
    if (reopen_seconds > 0) state.counters["ratio"] = seconds_per_iteration(start, state) / reopen_seconds;
    state.counters["windows"] = win_get_open_count();
    destroy_all_win(true);
}
BENCHMARK(BM_rebuild_40_windows)->Unit(benchmark::kMicrosecond);

} // namespace
