// Input routing speed: 10,000 mouse moves over the map through interaction_t, with 64 windows
// open (all hit-tested, none under the pointer) beside none, in the same run. Counters:
// "us_per_move" with the windows, "us_per_move_bare" without, "ratio" of the two (target at
// most 3).
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

#include "bench_screen.h"
#include "boden/boden.h"
#include "display/viewport.h"
#include "gui/gui_frame.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "jorevent.h"
#include "jorinteraction.h"
#include "jorworld.h"
#include "player/jorplay.h"

namespace {

constexpr sint16 SIZE = 256;
constexpr int MOVES = 10000;

void open_windows(int n) {
    destroy_all_win(true);
    for (int i = 0; i < n; i++) {
        auto* f = new gui_frame_t("Benchmark window");
        f->set_windowsize(scr_size(300, 200));
        // The right part of the screen: the pointer moves over the map on the left.
        create_win(1100 + (i * 37) % 500, 60 + (i * 53) % 800, f, w_info, magic_none);
    }
}

// Seconds for all moves.
double run_moves(interaction_t& dispatcher, const std::vector<event_t>& moves) {
    const auto t0 = std::chrono::steady_clock::now();
    for (event_t ev : moves) dispatcher.process_event(ev);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_mouse_moves_64_windows_beside_none(benchmark::State& state) {
    static const bool started = [] {
        bench_screen::start_renderer();
        gui_theme_t::init_gui_defaults();
        return true;
    }();
    benchmark::DoNotOptimize(started);
    karte_t world;
    world.init_tiles(SIZE, SIZE);
    for (sint16 y = 0; y < SIZE; y++)
        for (sint16 x = 0; x < SIZE; x++)
            world.access(koord(x, y))->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
    world.get_viewport()->metrics_updated();
    world.get_viewport()->change_world_position(koord(SIZE / 2, SIZE / 2), 0, 0);
    world.init_new_player(0, player_t::HUMAN);
    world.switch_active_player(0, true);
    win_set_world(&world);
    interaction_t dispatcher;

    std::vector<event_t> moves;
    for (int i = 0; i < MOVES; i++) {
        event_t ev(EV_MOVE);
        ev.mx = ev.cx = 40 + (i * 131) % 1000;
        ev.my = ev.cy = 80 + (i * 71) % 900;
        moves.push_back(ev);
    }
    double with = 0, bare = 0;
    for (auto _ : state) {
        destroy_all_win(true);
        bare += run_moves(dispatcher, moves);
        open_windows(64);
        with += run_moves(dispatcher, moves);
    }
    destroy_all_win(true);
    win_set_world(nullptr);
    const double n = double(state.iterations()) * MOVES;
    state.counters["us_per_move"] = with / n * 1e6;
    state.counters["us_per_move_bare"] = bare / n * 1e6;
    state.counters["ratio"] = bare > 0 ? with / bare : 0;
}
BENCHMARK(BM_mouse_moves_64_windows_beside_none)->Unit(benchmark::kMillisecond);

} // namespace
