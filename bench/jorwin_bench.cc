// Window manager speed: dispatching synthetic events to 64 open windows, and drawing 10 windows
// at 1920 x 1080 idle and dirty beside a memset of the whole frame in the same run (the targets
// are ratios to that memset: idle within 2x, dirty within 10x).
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

#include "bench_screen.h"
#include "gui/gui_frame.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "jorevent.h"

namespace {

struct screen_t {
    screen_t() {
        bench_screen::start_renderer();
        gui_theme_t::init_gui_defaults();
    }
};

std::vector<gui_frame_t*> open_windows(int n) {
    destroy_all_win(true);
    std::vector<gui_frame_t*> frames;
    for (int i = 0; i < n; i++) {
        auto* f = new gui_frame_t("Benchmark window");
        f->set_windowsize(scr_size(300, 200));
        create_win(40 + (i * 97) % 1500, 60 + (i * 53) % 800, f, w_info, magic_none);
        frames.push_back(f);
    }
    return frames;
}

void BM_frame_memset(benchmark::State& state) {
    static screen_t s;
    std::vector<PIXVAL>& px = bench_screen::pixels();
    for (auto _ : state) {
        memset(px.data(), 0x5A, px.size() * sizeof(PIXVAL));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_frame_memset);

void BM_dispatch_10000_events_64_windows(benchmark::State& state) {
    static screen_t s;
    open_windows(64);
    std::vector<event_t> events;
    for (int i = 0; i < 10000; i++) {
        event_t ev(i % 3 == 0 ? EV_MOVE : i % 3 == 1 ? EV_PRESS : EV_RELEASE);
        ev.ev_code = ev.ev_class == EV_MOVE ? 0 : BUTTON_LEFT;
        ev.mx = ev.cx = (i * 131) % bench_screen::W;
        // Below the title bars mostly: presses reach the content instead of moving windows.
        ev.my = ev.cy = 80 + (i * 71) % 900;
        events.push_back(ev);
    }
    for (auto _ : state) {
        for (event_t ev : events) benchmark::DoNotOptimize(check_pos_win(&ev));
    }
    // Time per event in microseconds.
    state.counters["us_per_event"] =
        benchmark::Counter(double(state.iterations()) * double(events.size()) / 1e6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    destroy_all_win(true);
}
BENCHMARK(BM_dispatch_10000_events_64_windows);

void flush_windows(benchmark::State& state, bool dirty) {
    static screen_t s;
    const std::vector<gui_frame_t*> frames = open_windows(10);
    for (auto _ : state) {
        if (dirty) {
            mark_screen_dirty();
            for (gui_frame_t* f : frames) f->set_dirty();
        }
        win_display_flush(0.0);
        benchmark::ClobberMemory();
    }
    destroy_all_win(true);
}

void BM_flush_10_windows_idle(benchmark::State& state) {
    flush_windows(state, false);
}
BENCHMARK(BM_flush_10_windows_idle);

void BM_flush_10_windows_dirty(benchmark::State& state) {
    flush_windows(state, true);
}
BENCHMARK(BM_flush_10_windows_dirty);

} // namespace
