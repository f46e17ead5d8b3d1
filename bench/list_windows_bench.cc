// The list windows beside plain baselines of the same run: the factory list of 5,000 factories
// beside a window of 5,000 plain text rows (target: within 2x), the city list of 2,000 cities
// beside the same rows in a window without the statistics update (within 2x), and refilling and
// sorting a convoy list of 10,000 convoys beside std::sort of their handles by name (within 3x).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bauer/fabrikbauer.h"
#include "bench_screen.h"
#include "bench_world.h"
#include "gui/citylist_frame.h"
#include "gui/citylist_stats.h"
#include "gui/convoi_frame.h"
#include "gui/factorylist_frame.h"
#include "gui/gui_theme.h"
#include "jorcity.h"
#include "jorconvoi.h"
#include "jorfab.h"
#include "jorworld.h"
#include "player/jorplay.h"

namespace {

constexpr int FACTORIES = 5000, CITIES = 2000, CONVOYS = 10000;
constexpr sint16 MAP = 100;
const scr_size WINDOW(600, 800);

struct list_world_t {
    std::unique_ptr<karte_t> world;
    player_t* company = nullptr;
    std::vector<std::string> names;
    bool ok = false;

    list_world_t() {
        bench_screen::start_renderer();
        gui_theme_t::init_gui_defaults();
        if (!bench_world::load_demo_set()) return;
        world = std::make_unique<karte_t>();
        world->init_tiles(MAP, MAP);
        bench_world::flat_ground(*world, MAP, MAP);
        world->init_new_player(0, player_t::HUMAN);
        company = world->get_player(0);
        factory_builder_t::new_world();
        const factory_desc_t* d = factory_builder_t::get_desc("Kohlebergwerk");
        if (!d) return;
        for (int i = 0; i < FACTORIES; i++) {
            auto* f = new fabrik_t(koord3d((sint16)(i % MAP), (sint16)(i / MAP % MAP), 0), nullptr, d, -1);
            world->add_fab(f);
        }
        for (int i = 0; i < CITIES; i++) {
            names.push_back("Town " + std::to_string((i * 7919) % CITIES));
        }
        for (int i = 0; i < CITIES; i++)
            world->add_city(
                new stadt_t(koord((sint16)(i % MAP), (sint16)(i / MAP)), names[(size_t)i].c_str()));
        for (int i = 0; i < CONVOYS; i++) {
            convoi_t* cnv = new convoi_t(company);
            world->add_convoi(cnv->get_handle());
            std::string n = "Bus ";
            n += std::to_string((i * 7919) % CONVOYS);
            cnv->set_name(n.c_str());
        }
        ok = true;
    }
};

// The shared world; nullptr after marking the run skipped when the demo pak set is missing.
list_world_t* bench_lists(benchmark::State& state) {
    static list_world_t w;
    if (w.ok) return &w;
    state.SkipWithError("demo pak set missing");
    return nullptr;
}

// Draws frame at the bench's window size once an iteration.
void draw_each_iteration(benchmark::State& state, gui_frame_t& frame) {
    frame.set_windowsize(WINDOW);
    for (auto _ : state) {
        frame.draw(scr_coord(0, 0), frame.get_windowsize());
        benchmark::ClobberMemory();
    }
}

struct text_row_t : gui_scrolled_list_t::const_text_scrollitem_t {
    explicit text_row_t(const char* t) : const_text_scrollitem_t(t, 0xFFFF) {}
};

// A window of n plain text rows under two buttons, like a list window without its objects.
void plain_rows(benchmark::State& state, int n) {
    list_world_t* w = bench_lists(state);
    if (!w) return;
    static std::vector<std::string> texts;
    texts.clear();
    for (int i = 0; i < n; i++) texts.push_back("Factory " + std::to_string(i) + " (10+0, 20, 30) ");
    gui_frame_t frame("plain");
    frame.set_table_layout(1, 0);
    button_t a, b;
    a.init(button_t::roundbox, "a");
    b.init(button_t::roundbox, "b");
    frame.add_component(&a);
    frame.add_component(&b);
    gui_scrolled_list_t list(gui_scrolled_list_t::windowskin, gui_scrolled_list_t::scrollitem_t::compare);
    for (const std::string& t : texts) list.new_component<text_row_t>(t.c_str());
    list.sort(0);
    frame.add_component(&list);
    draw_each_iteration(state, frame);
    frame.remove_all();
}

void BM_plain_rows_5000(benchmark::State& state) {
    plain_rows(state, FACTORIES);
}
BENCHMARK(BM_plain_rows_5000);

void BM_factory_list_5000(benchmark::State& state) {
    list_world_t* w = bench_lists(state);
    if (!w) return;
    factorylist_frame_t frame;
    draw_each_iteration(state, frame);
}
BENCHMARK(BM_factory_list_5000);

// The city list's rows in a window, with or without the world's statistics update.
void city_rows(benchmark::State& state, bool full_window) {
    list_world_t* w = bench_lists(state);
    if (!w) return;
    if (full_window) {
        citylist_frame_t frame;
        draw_each_iteration(state, frame);
        return;
    }
    gui_frame_t frame("plain");
    frame.set_table_layout(1, 0);
    gui_scrolled_list_t list(gui_scrolled_list_t::windowskin, citylist_stats_t::compare);
    for (stadt_t* c : w->world->get_cities()) list.new_component<citylist_stats_t>(c);
    list.sort(0);
    frame.add_component(&list);
    draw_each_iteration(state, frame);
    frame.remove_all();
}

void BM_city_rows_without_statistics_2000(benchmark::State& state) {
    city_rows(state, false);
}
BENCHMARK(BM_city_rows_without_statistics_2000);

void BM_city_list_2000(benchmark::State& state) {
    city_rows(state, true);
}
BENCHMARK(BM_city_list_2000);

void BM_std_sort_10000_convoy_handles(benchmark::State& state) {
    list_world_t* w = bench_lists(state);
    if (!w) return;
    std::vector<convoihandle_t> handles;
    for (convoihandle_t c : w->world->convoys()) handles.push_back(c);
    for (auto _ : state) {
        std::vector<convoihandle_t> work = handles;
        std::sort(work.begin(), work.end(), [](convoihandle_t a, convoihandle_t b) {
            return strcmp(a->get_internal_name(), b->get_internal_name()) < 0;
        });
        benchmark::DoNotOptimize(work.data());
    }
}
BENCHMARK(BM_std_sort_10000_convoy_handles);

void BM_convoy_list_refill_10000(benchmark::State& state) {
    list_world_t* w = bench_lists(state);
    if (!w) return;
    convoi_frame_t frame(w->company);
    for (auto _ : state) {
        frame.fill_list();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_convoy_list_refill_10000);

} // namespace
