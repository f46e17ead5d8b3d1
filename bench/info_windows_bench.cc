// Frames of the main view of a 64 x 64 flat map with 20 open information windows (eight object
// windows on markers, eight ground windows, each rebuilding its text at every draw, and four stop
// windows on their departure boards, each stop served by 200 driving buses) against the same
// frames without them in the same run; the target is within 2x of the bare frame. Also one
// rebuild of a departure board against one pass over the 200 buses' routes (reported only).
// Likewise 20 open economy windows (four each of city, convoy, factory, finance and goods
// windows) against the bare frames they cover; the target is within 2x as well.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench_screen.h"
#include "bench_world.h"
#include "bauer/fabrikbauer.h"
#include "bauer/vehikelbauer.h"
#include "boden/grund.h"
#include "dataobj/schedule.h"
#include "dataobj/environment.h"
#include "display/main_view.h"
#include "display/viewport.h"
#include "gui/city_info.h"
#include "gui/convoi_info.h"
#include "gui/departure_board.h"
#include "gui/fabrik_info.h"
#include "gui/goods_frame.h"
#include "gui/grund_info.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "gui/halt_info.h"
#include "gui/money_frame.h"
#include "gui/obj_info.h"
#include "jorcity.h"
#include "jorconvoi.h"
#include "jorfab.h"
#include "jorhalt.h"
#include "obj/label.h"
#include "player/jorplay.h"
#include "vehicle/road_vehicle.h"

namespace {

constexpr sint16 MAP = 64;
constexpr int STOPS = 4, CONVOYS = 200;
constexpr sint16 STOP_ROW = 50, ROUTE_TILES = 40;

// Built anew for each run of a benchmark function and gone after it, so that no stop of it is
// left in the stop list when another benchmark makes its own world.
struct info_scene_t {
    bool ready = false;
    std::unique_ptr<karte_t> world;
    std::unique_ptr<main_view_t> view;
    std::vector<halthandle_t> stops;

    info_scene_t() {
        static const bool renderer = (bench_screen::start_renderer(), gui_theme_t::init_gui_defaults(), true);
        (void)renderer;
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
        ready = serve_stops();
    }
    // The windows go first, then the world with its stops, convoys, cities and factories.
    ~info_scene_t() {
        destroy_all_win(true);
        view.reset();
        world.reset();
    }
    // Four stops in a row, every bus calling at all of them and driving to one, coming from the
    // one before; each bus has a route of ROUTE_TILES squares.
    bool serve_stops() {
        const vehicle_desc_t* bus = vehicle_builder_t::get_info("Bus");
        if (!bus) return false;
        world->init_new_player(0, player_t::HUMAN);
        player_t* owner = world->get_player(0);
        for (int i = 0; i < STOPS; i++) {
            grund_t* gr = world->lookup_kartenboden(koord((sint16)(10 + 10 * i), STOP_ROW));
            halthandle_t h = haltestelle_t::create(gr->get_pos().get_2d(), owner);
            h->add_grund(gr);
            stops.push_back(h);
        }
        for (int c = 0; c < CONVOYS; c++) {
            convoi_t* cnv = new convoi_t(owner);
            schedule_t* sch = new truck_schedule_t();
            for (halthandle_t h : stops) {
                schedule_entry_t e;
                e.pos = h->get_basis_pos3d();
                sch->get_entries().append(e);
            }
            cnv->set_schedule(sch);
            cnv->get_schedule()->set_current_stop((uint8)(c % STOPS));
            road_vehicle_t* v = new road_vehicle_t(stops[0]->get_basis_pos3d(), bus, owner, cnv);
            v->last_stop_pos = stops[(c + STOPS - 1) % STOPS]->get_basis_pos3d();
            cnv->add_vehikel(v);
            for (sint16 t = 0; t < ROUTE_TILES; t++)
                cnv->access_route()->append(koord3d((sint16)(4 + t), STOP_ROW, 0));
            cnv->set_state(convoi_t::DRIVING);
            convoihandle_t handle = cnv->get_handle();
            for (halthandle_t h : stops) h->register_convoy(handle);
        }
        return true;
    }
    // Opens the four stop windows on their departure boards, and (n - 4) / 2 object windows on
    // new markers and as many ground windows.
    void open(int n) {
        for (halthandle_t h : stops) {
            h->open_info_window();
            if (auto* w = dynamic_cast<halt_info_t*>(win_get_magic(magic_halt_info + h.get_id())))
                w->get_tabs().set_active_tab_index(1);
        }
        const bool saved = env_t::ground_info;
        env_t::ground_info = true;
        for (int i = 0; i < (n - STOPS) / 2; i++) {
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
    // Four cities and four factories, made once for the economy windows.
    bool add_economy() {
        if (!cities.empty()) return true;
        factory_builder_t::new_world();
        const factory_desc_t* d = factory_builder_t::get_desc("Kohlebergwerk");
        if (!d) return false;
        for (int i = 0; i < 4; i++) {
            auto* c = new stadt_t(koord((sint16)(8 + 12 * i), 20), "Town");
            c->change_size(200, true);
            world->add_city(c);
            cities.push_back(c);
            auto* f = new fabrik_t(koord3d((sint16)(8 + 12 * i), 40, 0), nullptr, d, -1);
            world->add_fab(f);
            factories.push_back(f);
        }
        return true;
    }
    // Four windows of each economy kind, spread over the screen.
    void open_economy() {
        int n = 0;
        auto place = [&](gui_frame_t* f, ptrdiff_t magic) {
            create_win(20 + (n * 173) % 1400, 40 + (n * 89) % 600, f, w_info, magic);
            n++;
        };
        const vector_tpl<convoihandle_t>& convoys = world->convoys();
        for (int i = 0; i < 4; i++) {
            place(new city_info_t(cities[(size_t)i]), (ptrdiff_t)cities[(size_t)i]);
            place(new convoi_info_t(convoys[(uint32)i]), magic_convoi_info + convoys[(uint32)i].get_id());
            place(new fabrik_info_t(factories[(size_t)i], nullptr), (ptrdiff_t)factories[(size_t)i]);
            place(new money_frame_t(world->get_player(0)), magic_none);
            place(new goods_frame_t(), magic_none);
        }
    }
    std::vector<stadt_t*> cities;
    std::vector<fabrik_t*> factories;
};

double bare_frame_seconds = 0;

// Returns seconds a frame.
double frames(benchmark::State& state, int windows) {
    info_scene_t s;
    if (!s.ready) {
        state.SkipWithError("demo pak set not found");
        return 0;
    }
    destroy_all_win(true);
    if (windows > 0) s.open(windows);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        s.view->display(true);
        display_all_win();
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
    state.counters["windows"] = windows;
    destroy_all_win(true);
    return state.iterations() ? d.count() / double(state.iterations()) : 0;
}

void BM_frame_without_info_windows(benchmark::State& state) {
    bare_frame_seconds = frames(state, 0);
}
BENCHMARK(BM_frame_without_info_windows)->Unit(benchmark::kMillisecond);

void BM_frame_with_20_info_windows(benchmark::State& state) {
    const double per_frame = frames(state, 20);
    if (bare_frame_seconds > 0) state.counters["ratio"] = per_frame / bare_frame_seconds;
}
BENCHMARK(BM_frame_with_20_info_windows)->Unit(benchmark::kMillisecond);

double bare_economy_frame_seconds = 0;

// The main view with the economy windows open (or none) per frame; returns seconds a frame.
double economy_frames(benchmark::State& state, bool open) {
    info_scene_t s;
    if (!s.ready || !s.add_economy()) {
        state.SkipWithError("demo pak set not found");
        return 0;
    }
    destroy_all_win(true);
    if (open) s.open_economy();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        s.view->display(true);
        display_all_win();
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
    destroy_all_win(true);
    return state.iterations() ? d.count() / double(state.iterations()) : 0;
}

void BM_frame_without_economy_windows(benchmark::State& state) {
    bare_economy_frame_seconds = economy_frames(state, false);
}
BENCHMARK(BM_frame_without_economy_windows)->Unit(benchmark::kMillisecond);

void BM_frame_with_20_economy_windows(benchmark::State& state) {
    const double per_frame = economy_frames(state, true);
    if (bare_economy_frame_seconds > 0) state.counters["ratio"] = per_frame / bare_economy_frame_seconds;
    state.counters["windows"] = 20;
}
BENCHMARK(BM_frame_with_20_economy_windows)->Unit(benchmark::kMillisecond);

// One departure board rebuilt for the first stop, whose 200 buses are all registered there.
void BM_departure_board_rebuild_200_convoys(benchmark::State& state) {
    info_scene_t s;
    if (!s.ready) {
        state.SkipWithError("demo pak set not found");
        return;
    }
    gui_departure_board_t board;
    for (auto _ : state) {
        board.reset_refresh();
        board.update_departures(s.stops[0]);
        benchmark::ClobberMemory();
    }
    state.counters["convoys"] = CONVOYS;
}
BENCHMARK(BM_departure_board_rebuild_200_convoys)->Unit(benchmark::kMicrosecond);

// The baseline: one pass over every square of the same buses' routes.
void BM_pass_over_200_routes(benchmark::State& state) {
    info_scene_t s;
    if (!s.ready) {
        state.SkipWithError("demo pak set not found");
        return;
    }
    for (auto _ : state) {
        sint64 sum = 0;
        for (const convoihandle_t& c : s.world->convoys()) {
            const route_t* r = c->get_route();
            for (uint32 i = 0; i < r->get_count(); i++) sum += r->at((uint16)i).x;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["convoys"] = CONVOYS;
}
BENCHMARK(BM_pass_over_200_routes)->Unit(benchmark::kMicrosecond);

} // namespace
