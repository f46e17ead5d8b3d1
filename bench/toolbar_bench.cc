// Toolbar speed, each beside a baseline of the same run: 10,000 mouse moves with 64 windows
// open beside none (target within 3x); update_toolbars over three bars of 500 ways beside
// sorting the 500 ways once per bar (within 4x); an idle frame with three open toolbars beside
// the bare frame (within 1.3x).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../tests/descriptor/reader/infra_node_util.h"
#include "bauer/wegbauer.h"
#include "bench_screen.h"
#include "bench_world.h"
#include "display/main_view.h"
#include "gui/gui_frame.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "gui/tool_selector.h"
#include "jorevent.h"
#include "jormenu.h"
#include "jortool.h"
#include "jorworld.h"

namespace {

constexpr int WAYS = 500;
constexpr int BARS = 3;

struct screen_t {
    screen_t() {
        bench_screen::start_renderer();
        gui_theme_t::init_gui_defaults();
    }
};

// A small world without timeline and with company 0 active, so that the toolbars have a
// company to fill for.
struct world_t {
    karte_t world;
    world_t() {
        world.init_tiles(8, 8);
        world.get_settings().set_use_timeline(0);
        world.switch_active_player(0, true);
    }
};

std::vector<event_t> mouse_moves() {
    std::vector<event_t> events;
    for (int i = 0; i < 10000; i++) {
        event_t ev(EV_MOVE);
        ev.mx = ev.cx = (i * 131) % bench_screen::W;
        ev.my = ev.cy = 40 + (i * 71) % 1000;
        events.push_back(ev);
    }
    return events;
}

void mouse_moves_over(benchmark::State& state, int windows) {
    static screen_t s;
    destroy_all_win(true);
    for (int i = 0; i < windows; i++) {
        auto* f = new gui_frame_t("Benchmark window");
        f->set_windowsize(scr_size(300, 200));
        create_win(40 + (i * 97) % 1500, 60 + (i * 53) % 800, f, w_info, magic_none);
    }
    const std::vector<event_t> events = mouse_moves();
    for (auto _ : state) {
        for (event_t ev : events) benchmark::DoNotOptimize(check_pos_win(&ev));
    }
    destroy_all_win(true);
}

void BM_mouse_moves_no_windows(benchmark::State& state) {
    mouse_moves_over(state, 0);
}
BENCHMARK(BM_mouse_moves_no_windows);

void BM_mouse_moves_64_windows(benchmark::State& state) {
    mouse_moves_over(state, 64);
}
BENCHMARK(BM_mouse_moves_64_windows);

// WAYS monorail descriptors with builder tools, registered for the program's life (a way type
// the other benchmarks leave alone).
const std::vector<const way_desc_t*>& road_descs() {
    static std::vector<const way_desc_t*> descs = [] {
        static std::vector<std::string> names;
        for (int i = 0; i < WAYS; i++) names.push_back("mono" + std::to_string((i * 7919) % 100003));
        std::vector<const way_desc_t*> made;
        for (int i = 0; i < WAYS; i++) {
            way_desc_t* d = infra_test::make_way({.name = names[size_t(i)].c_str(),
                                                  .wtyp = monorail_wt,
                                                  .topspeed = 30 + (i * 37) % 200,
                                                  .intro = uint16(i % 50),
                                                  .retire = 65535});
            way_builder_t::register_desc(d);
            made.push_back(d);
        }
        return made;
    }();
    return descs;
}

void BM_sort_500_ways_once_per_bar(benchmark::State& state) {
    const std::vector<const way_desc_t*>& descs = road_descs();
    for (auto _ : state) {
        for (int bar = 0; bar < BARS; bar++) {
            std::vector<const way_desc_t*> sorted(descs);
            std::stable_sort(sorted.begin(), sorted.end(), [](const way_desc_t* a, const way_desc_t* b) {
                if (a->get_topspeed() != b->get_topspeed()) return a->get_topspeed() < b->get_topspeed();
                if (a->get_intro_year_month() != b->get_intro_year_month())
                    return a->get_intro_year_month() < b->get_intro_year_month();
                return strcmp(a->get_name(), b->get_name()) < 0;
            });
            benchmark::DoNotOptimize(sorted.data());
        }
    }
}
BENCHMARK(BM_sort_500_ways_once_per_bar);

// The main menu holding BARS toolbars, each expanding a placeholder for every monorail.
struct way_bars_t {
    std::unique_ptr<tool_t> placeholder = std::make_unique<tool_t>(0xFFFF);
    way_bars_t() {
        tool_t::init_menu();
        placeholder->command_key = 1;
        placeholder->set_default_param("ways(5,0)");
        toolbar_t* main = new toolbar_t(tool_t::TOOLBAR_TOOL, "", "");
        tool_t::toolbar_tool.append(main);
        for (int i = 1; i <= BARS; i++) {
            toolbar_t* bar = new toolbar_t(uint16(tool_t::TOOLBAR_TOOL + i), "Monorails", "");
            bar->icon = 2;
            bar->tools.append(placeholder.get());
            tool_t::toolbar_tool.append(bar);
            main->tools.append(bar);
        }
    }
    ~way_bars_t() { tool_t::exit_menu(); }
};

void BM_update_toolbars_500_ways(benchmark::State& state) {
    road_descs();
    world_t w;
    way_bars_t bars;
    tool_t::update_toolbars();
    for (auto _ : state) tool_t::update_toolbars();
    state.counters["tools_per_bar"] = double(tool_t::toolbar_tool[1]->get_tool_selector()->get_tool_count());
}
BENCHMARK(BM_update_toolbars_500_ways);

// One idle frame of the game: the world view (nothing changed), the window layer and the copy
// of what changed to the screen.
void idle_frames(benchmark::State& state, bool toolbars) {
    static screen_t s;
    if (!bench_screen::load_demo_pakset()) {
        state.SkipWithError("no demo pak set");
        return;
    }
    world_t w;
    bench_world::flat_ground(w.world, 8, 8);
    main_view_t view(&w.world);
    tool_t::init_menu();
    // The demo set's builder tools are the icons (not the monorails made above, whose icon
    // number is only a stand-in).
    std::vector<tool_t*> icons;
    for (tool_t* t : tool_t::general_tool) {
        if (t->get_icon(w.world.get_active_player()) != IMG_EMPTY &&
            strncmp(t->get_default_param(), "mono", 4) != 0)
            icons.push_back(t);
    }
    tool_t::toolbar_tool.append(new toolbar_t(tool_t::TOOLBAR_TOOL, "", ""));
    for (int i = 1; i <= BARS && toolbars; i++) {
        toolbar_t* bar = new toolbar_t(uint16(tool_t::TOOLBAR_TOOL + i), "Tools", "");
        for (int k = 0; k < 12 && !icons.empty(); k++) bar->tools.append(icons[size_t(k) % icons.size()]);
        tool_t::toolbar_tool.append(bar);
        bar->init(w.world.get_active_player());
    }
    auto frame = [&view] {
        view.display(false);
        win_display_flush(0.0);
        display_flush_buffer();
    };
    frame();
    for (auto _ : state) {
        frame();
        benchmark::ClobberMemory();
    }
    state.counters["windows"] = double(win_get_open_count());
    destroy_all_win(true);
    tool_t::exit_menu();
}

void BM_idle_frame_bare(benchmark::State& state) {
    idle_frames(state, false);
}
BENCHMARK(BM_idle_frame_bare);

void BM_idle_frame_three_toolbars(benchmark::State& state) {
    idle_frames(state, true);
}
BENCHMARK(BM_idle_frame_three_toolbars);

} // namespace
