// Frames of the main view of a 64 x 64 flat map with 20 open information windows (ten object
// windows on markers, ten ground windows, each rebuilding its text at every draw) against the
// same frames without them in the same run; the target is within 2x of the bare frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_screen.h"
#include "bench_world.h"
#include "boden/grund.h"
#include "dataobj/environment.h"
#include "display/main_view.h"
#include "display/viewport.h"
#include "gui/grund_info.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "gui/obj_info.h"
#include "obj/label.h"

namespace {

constexpr sint16 MAP = 64;

struct info_scene_t {
    bool ready = false;
    std::unique_ptr<karte_t> world;
    std::unique_ptr<main_view_t> view;

    info_scene_t() {
        bench_screen::start_renderer();
        gui_theme_t::init_gui_defaults();
        if (!bench_world::load_demo_set()) return;
        world = std::make_unique<karte_t>();
        world->init_tiles(MAP, MAP);
        bench_world::flat_ground(*world, MAP, MAP);
        for (sint16 y = 0; y < MAP; y++)
            for (sint16 x = 0; x < MAP; x++) world->lookup_kartenboden(koord(x, y))->calc_image();
        win_set_world(world.get());
        view = std::make_unique<main_view_t>(world.get());
        world->get_viewport()->metrics_updated();
        world->get_viewport()->change_world_position(koord3d(MAP / 2, MAP / 2, 0));
        ready = true;
    }
    // Opens n / 2 object windows on new markers and n / 2 ground windows.
    void open(int n) {
        const bool saved = env_t::ground_info;
        env_t::ground_info = true;
        for (int i = 0; i < n / 2; i++) {
            grund_t* gr = world->lookup_kartenboden(koord((sint16)(4 + i * 5), 10));
            auto* mark = new label_t(gr->get_pos(), nullptr, "Depot");
            gr->obj_add(mark);
            create_win(20 + (i * 171) % 1500, 40 + (i * 97) % 600, new obj_infowin_t(mark), w_info,
                       (ptrdiff_t)mark);
            grund_t* g2 = world->lookup_kartenboden(koord((sint16)(4 + i * 5), 30));
            create_win(60 + (i * 131) % 1500, 400 + (i * 83) % 500, new grund_info_t(g2), w_info,
                       (ptrdiff_t)g2);
        }
        env_t::ground_info = saved;
    }
};

info_scene_t& scene() {
    static info_scene_t s;
    return s;
}

void frames(benchmark::State& state, int windows) {
    info_scene_t& s = scene();
    if (!s.ready) {
        state.SkipWithError("demo pak set not found");
        return;
    }
    destroy_all_win(true);
    s.open(windows);
    for (auto _ : state) {
        s.view->display(true);
        display_all_win();
        benchmark::ClobberMemory();
    }
    state.counters["windows"] = windows;
    destroy_all_win(true);
}

void BM_frame_without_info_windows(benchmark::State& state) {
    frames(state, 0);
}
BENCHMARK(BM_frame_without_info_windows)->Unit(benchmark::kMillisecond);

void BM_frame_with_20_info_windows(benchmark::State& state) {
    frames(state, 20);
}
BENCHMARK(BM_frame_with_20_info_windows)->Unit(benchmark::kMillisecond);

} // namespace
