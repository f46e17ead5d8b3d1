// A key typed into the depot window's search field with eight depot windows open on a way type
// of 500 vehicle kinds (every window rebuilds its lists) beside one window's list rebuild
// (target within 9x); the frame time of drawing the eight windows is reported.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <vector>

#include "bauer/vehikelbauer.h"
#include "bench_screen.h"
#include "bench_stop_descs.h"
#include "bench_world.h"
#include "boden/grund.h"
#include "descriptor/vehicle_desc.h"
#include "gui/depot_frame.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "jordepot_kinds.h"
#include "jorevent.h"
#include "player/jorplay.h"

// Puts the keyboard focus into a depot window's search field, as a click there does.
class depot_frame_probe {
public:
    static void focus_search_field(depot_frame_t* w) { w->set_focus(&w->name_filter_input); }
};

namespace {

double one_build_seconds = 0;

double seconds_per_iteration(std::chrono::steady_clock::time_point start, benchmark::State& state) {
    const std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
    return state.iterations() ? d.count() / double(state.iterations()) : 0;
}

// Eight road depots of one company, 500 road kinds named "Bus 000" to "Bus 499", a window open
// on each depot and the keyboard focus in the first window's search field.
struct depot_world_t {
    karte_t world;
    std::vector<vehicle_desc_t*> kinds;
    std::vector<depot_frame_t*> windows;
    depot_world_t() {
        bench_screen::start_renderer();
        gui_theme_t::init_gui_defaults();
        world.init_tiles(16, 16);
        bench_world::flat_ground(world, 16, 16);
        world.init_new_player(0, player_t::HUMAN);
        world.get_settings().set_use_timeline(0);
        win_set_world(&world);
        for (int i = 0; i < 500; i++) {
            auto* v = new vehicle_desc_t(road_wt, 100, vehicle_desc_t::diesel);
            v->children = new obj_desc_t*[6]();
            v->child_count = 6;
            char name[16];
            snprintf(name, sizeof(name), "Bus %03d", i);
            v->children[0] = bench_descs::text(name);
            vehicle_builder_t::register_desc(v);
            kinds.push_back(v);
        }
        vehicle_builder_t::successfully_loaded();
        depot_frame_t::show_all = true;
        for (int i = 0; i < 8; i++) {
            grund_t* gr = world.lookup_kartenboden(koord((sint16)(i * 2), 3));
            depot_t* d = new strassendepot_t(gr->get_pos(), world.get_player(0), nullptr);
            gr->obj_add(d);
            d->show_info();
            auto* w = dynamic_cast<depot_frame_t*>(win_get_magic((ptrdiff_t)d));
            win_set_pos(w, 20 + i * 200, 40 + (i % 2) * 500);
            windows.push_back(w);
        }
        top_win(windows[0]);
        depot_frame_probe::focus_search_field(windows[0]);
    }
    // One key through the window manager, as typed.
    void key(uint32 code) {
        event_t ev;
        ev.ev_class = EV_KEYBOARD;
        ev.ev_code = code;
        const scr_coord at = win_get_pos(windows[0]);
        ev.mx = ev.cx = at.x + 5;
        ev.my = ev.cy = at.y + 5;
        check_pos_win(&ev);
    }
};

depot_world_t& depots() {
    static depot_world_t* w = new depot_world_t();
    return *w;
}

void BM_one_depot_window_rebuilds_its_lists(benchmark::State& state) {
    depot_world_t& w = depots();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) w.windows[0]->build_vehicle_lists();
    one_build_seconds = seconds_per_iteration(start, state);
}
BENCHMARK(BM_one_depot_window_rebuilds_its_lists)->Unit(benchmark::kMicrosecond);

void BM_key_in_the_search_field_with_eight_depot_windows(benchmark::State& state) {
    depot_world_t& w = depots();
    const auto start = std::chrono::steady_clock::now();
    // "B" then backspace: the filter matches every kind again after each pair.
    for (auto _ : state) {
        w.key('B');
        w.key(KEYCODE_BACKSPACE);
    }
    const double per_key = seconds_per_iteration(start, state) / 2;
    if (strcmp(depot_frame_t::name_filter_value, "") != 0) state.SkipWithError("the keys missed the field");
    if (one_build_seconds > 0) state.counters["ratio"] = per_key / one_build_seconds;
    state.counters["key_us"] = per_key * 1e6;

    const auto frame_start = std::chrono::steady_clock::now();
    const int frames = 20;
    for (int i = 0; i < frames; i++) {
        for (depot_frame_t* f : w.windows) f->draw(win_get_pos(f), f->get_windowsize());
    }
    const std::chrono::duration<double> d = std::chrono::steady_clock::now() - frame_start;
    state.counters["frame_ms"] = d.count() / frames * 1e3;
}
BENCHMARK(BM_key_in_the_search_field_with_eight_depot_windows)->Unit(benchmark::kMicrosecond);

} // namespace
