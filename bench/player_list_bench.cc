// A frame of the player list (15 rows: live states refreshed, then the body copied from the last
// frame while nothing it shows changed) beside a bare frame of its size (target within 1.3x); and,
// for the figures, a frame whose cash changes every time, so every row is drawn.
#include <benchmark/benchmark.h>
#include <chrono>

#include "bench_screen.h"
#include "bench_world.h"
#include "gui/gui_frame.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "gui/ki_kontroll.h"
#include "player/ai_goods.h"
#include "player/finance.h"
#include "player/jorplay.h"

namespace {

double bare_frame_seconds = 0;

double seconds_per_iteration(std::chrono::steady_clock::time_point start, benchmark::State& state) {
    const std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
    return state.iterations() ? d.count() / double(state.iterations()) : 0;
}

// A human company, the public service and five goods computer players with money.
struct player_list_world_t {
    karte_t world;
    player_list_world_t() {
        bench_screen::start_renderer();
        gui_theme_t::init_gui_defaults();
        world.init_tiles(8, 8);
        bench_world::flat_ground(world, 8, 8);
        world.init_new_player(0, player_t::HUMAN);
        world.init_new_player(1, player_t::HUMAN);
        for (uint8 n = 2; n < 7; n++) world.set_player(n, new ai_goods_t(n));
        for (uint8 n = 0; n < 7; n++)
            world.get_player(n)->get_finance()->set_account_balance(123456789ll * (n + 1));
        win_set_world(&world);
    }
    ~player_list_world_t() { destroy_all_win(true); }
};

player_list_world_t& player_list_world() {
    static player_list_world_t w;
    return w;
}

void BM_bare_frame_of_the_player_list_size(benchmark::State& state) {
    player_list_world();
    ki_kontroll_t sized;
    gui_frame_t bare("bare");
    bare.set_windowsize(sized.get_windowsize());
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) bare.draw(scr_coord(0, 0), bare.get_windowsize());
    bare_frame_seconds = seconds_per_iteration(start, state);
}
BENCHMARK(BM_bare_frame_of_the_player_list_size)->Unit(benchmark::kMicrosecond);

void BM_player_list_frame(benchmark::State& state) {
    player_list_world();
    ki_kontroll_t list;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) list.draw(scr_coord(0, 0), list.get_windowsize());
    const double per_frame = seconds_per_iteration(start, state);
    if (bare_frame_seconds > 0) state.counters["ratio"] = per_frame / bare_frame_seconds;
    state.counters["frame_us"] = per_frame * 1e6;
}
BENCHMARK(BM_player_list_frame)->Unit(benchmark::kMicrosecond);

void BM_player_list_frame_with_new_cash(benchmark::State& state) {
    player_t* company = player_list_world().world.get_player(0);
    ki_kontroll_t list;
    sint64 cash = 1000;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        company->get_finance()->set_account_balance(cash++);
        list.draw(scr_coord(0, 0), list.get_windowsize());
    }
    const double per_frame = seconds_per_iteration(start, state);
    if (bare_frame_seconds > 0) state.counters["ratio"] = per_frame / bare_frame_seconds;
    state.counters["frame_us"] = per_frame * 1e6;
}
BENCHMARK(BM_player_list_frame_with_new_cash)->Unit(benchmark::kMicrosecond);

} // namespace
