// A frame of the finance window (both 25 x 13 tables and 44 labels refilled, then drawn) beside
// an empty frame of its size (target within 3x), and the goods list resorted over a full goods
// registry (reported; the registry refuses more than 254 goods, so 255 cannot be had).
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

#include "bauer/goods_manager.h"
#include "bench_screen.h"
#include "bench_stop_descs.h"
#include "bench_world.h"
#include "gui/goods_frame.h"
#include "gui/gui_frame.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "gui/money_frame.h"
#include "player/finance.h"
#include "player/jorplay.h"

namespace {

// Carries the empty frame's time from one benchmark to the next. It stays 0 when the empty-frame
// benchmark has not run, for instance when a filter leaves it out, and then no ratio is reported.
double empty_frame_seconds = 0;

// Mean wall time of one iteration, to be called once the timing loop has ended: 0.5 s over 1000
// iterations gives 0.0005. Without iterations it returns 0 instead of dividing by zero.
double seconds_per_iteration(std::chrono::steady_clock::time_point start, benchmark::State& state) {
    const std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
    return state.iterations() ? d.count() / double(state.iterations()) : 0;
}

// A company with a history in every entry and period, so that every label has text.
struct finance_world_t {
    karte_t world;
    finance_world_t() {
        bench_screen::start_renderer();
        gui_theme_t::init_gui_defaults();
        world.init_tiles(8, 8);
        bench_world::flat_ground(world, 8, 8);
        world.init_new_player(0, player_t::HUMAN);
        win_set_world(&world);
        finance_t* f = world.get_player(0)->get_finance();
        // All three factors are positive, so no entry is zero; the smallest is 1 * 7 * 3 = 21. The
        // cast makes the whole product 64-bit.
        for (int tt = 0; tt < TT_MAX; tt++)
            for (int m = 0; m < 25; m++)
                for (int t = 0; t < ATV_MAX; t++)
                    f->set_history_veh_month(tt, m, t, (sint64)(tt + 1) * (m + 7) * (t + 3));
    }
    // A destructor's body runs before its members are destroyed, so the windows go while the world
    // still exists.
    ~finance_world_t() { destroy_all_win(true); }
};

// Built on the first call and shared by the benchmarks below until the program ends, so whatever
// one of them changes in the world is still there for the next.
finance_world_t& finance_world() {
    static finance_world_t w;
    return w;
}

void BM_empty_frame_of_the_finance_window_size(benchmark::State& state) {
    finance_world_t& w = finance_world();
    // Never drawn: it only lends its size, so that both benchmarks fill the same area.
    money_frame_t sized(w.world.get_player(0));
    gui_frame_t empty("empty");
    empty.set_windowsize(sized.get_windowsize());
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) empty.draw(scr_coord(0, 0), empty.get_windowsize());
    empty_frame_seconds = seconds_per_iteration(start, state);
}
// Must stay registered ahead of the finance window's benchmark, which divides by the time stored
// here.
BENCHMARK(BM_empty_frame_of_the_finance_window_size)->Unit(benchmark::kMicrosecond);

void BM_finance_window_frame(benchmark::State& state) {
    finance_world_t& w = finance_world();
    money_frame_t f(w.world.get_player(0));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) f.draw(scr_coord(0, 0), f.get_windowsize());
    const double per_frame = seconds_per_iteration(start, state);
    if (empty_frame_seconds > 0) state.counters["ratio"] = per_frame / empty_frame_seconds;
    state.counters["frame_us"] = per_frame * 1e6;
}
BENCHMARK(BM_finance_window_frame)->Unit(benchmark::kMicrosecond);

void BM_goods_list_resort_full_registry(benchmark::State& state) {
    finance_world_t& w = finance_world();
    bench_descs::ensure_special_goods();
    // The library may call this function several times while it settles the iteration count, but
    // the registry outlives each call, so it is filled only once.
    static bool made = false;
    if (!made) {
        made = true;
        // The registry's count ends the loop, while i only varies names and values. The values
        // repeat, the first one after 37 goods (i = 0 and i = 37 both give 100), so sorting also
        // meets ties.
        for (int i = 0; goods_manager_t::get_count() < 250; i++) {
            obj_desc_t* g = bench_descs::read_node(goods_reader_t::the_instance, obj_good,
                                                   pak_bytes_t()
                                                       .version(3)
                                                       .u16((uint16)(100 + i % 37))
                                                       .u8((uint8)(1 + i % 9))
                                                       .u16((uint16)(i % 50))
                                                       .u16(100)
                                                       .u8(7)
                                                       .take(),
                                                   1);
            char name[24];
            snprintf(name, sizeof(name), "Bench goods %03d", i);
            g->children[0] = bench_descs::text(name);
            goods_manager_t::register_desc(static_cast<goods_desc_t*>(g));
        }
        goods_manager_t::successfully_loaded();
    }
    w.world.set_average_speed(1, 80);
    goods_frame_t f;
    for (auto _ : state) {
        // Moves to another key before each sort, wrapping to 0 after the last, so the time is a
        // mean over the modes.
        goods_frame_t::sortby =
            (goods_frame_t::sort_mode_t)((goods_frame_t::sortby + 1) % goods_frame_t::SORT_MODES);
        f.sort_list();
    }
    // The sort mode is static and would outlast this frame.
    goods_frame_t::sortby = goods_frame_t::unsortiert;
    state.counters["goods"] = (double)f.get_good_list().get_count();
}
BENCHMARK(BM_goods_list_resort_full_registry)->Unit(benchmark::kMicrosecond);

} // namespace
