// Drawing the line management window on a line of 200 convoys and 100 stops beside drawing
// plain scrolled lists of the same rows in the same run, bare and in a plain window of the same
// size. The target: the window within 1.5 x the plain lists in a window.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench_screen.h"
#include "bench_stop_descs.h"
#include "bench_world.h"
#include "dataobj/schedule.h"
#include "gui/components/gui_convoiinfo.h"
#include "gui/components/gui_scrolled_list.h"
#include "gui/gui_frame.h"
#include "gui/gui_theme.h"
#include "gui/halt_list_stats.h"
#include "gui/schedule_list.h"
#include "jorconvoi.h"
#include "jorhalt.h"
#include "jorlinemgmt.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "player/jorplay.h"

namespace {

constexpr int STOPS = 100, CONVOYS = 200;

struct line_world_t {
    std::unique_ptr<karte_t> world;
    player_t* company = nullptr;
    linehandle_t line;

    line_world_t() {
        bench_screen::start_renderer();
        gui_theme_t::init_gui_defaults();
        bench_descs::ensure_special_goods();
        const building_tile_desc_t* stop = bench_descs::make_stop_tile("BusStop");
        world = std::make_unique<karte_t>();
        world->init_tiles(STOPS + 4, 4);
        bench_world::flat_ground(*world, STOPS + 4, 4);
        world->init_new_player(0, player_t::HUMAN);
        company = world->get_player(0);
        line = company->jorlinemgmt.create_line(jorline_t::truckline, company);
        line->set_name("Bench line");
        for (sint16 x = 0; x < STOPS; x++) {
            grund_t* gr = world->lookup_kartenboden(koord(x, 1));
            gr->obj_add(new gebaeude_t(gr->get_pos(), company, stop));
            halthandle_t h = haltestelle_t::create(koord(x, 1), company);
            h->add_grund(gr, false);
            schedule_entry_t e;
            e.pos = gr->get_pos();
            line->get_schedule()->get_entries().append(e);
        }
        for (int i = 0; i < CONVOYS; i++) {
            convoi_t* cnv = new convoi_t(company);
            convoihandle_t h = cnv->get_handle();
            world->add_convoi(h);
            cnv->set_line(line);
            // A convoy without vehicles takes its line only at its next step; the rows need it now.
            if (!line->get_convoys().is_contained(h)) line->add_convoy(h);
        }
    }
};

line_world_t& bench_line() {
    static line_world_t w;
    return w;
}

double bare_seconds = 0, framed_seconds = 0;

// The two lists of the line's rows at the window's list sizes, drawn bare or in a plain window of
// the line management window's size (its body is most of what a window costs beyond its rows).
void plain_lists(benchmark::State& state, bool framed, double& seconds) {
    line_world_t& w = bench_line();
    gui_frame_t frame("plain", w.company);
    gui_scrolled_list_t stops(gui_scrolled_list_t::windowskin), convoys(gui_scrolled_list_t::windowskin);
    for (uint8 i = 0; i < w.line->get_schedule()->get_count(); i++)
        stops.new_component<halt_list_stats_t>(
            haltestelle_t::get_halt(w.line->get_schedule()->get_entry(i).pos, w.company));
    for (convoihandle_t c : w.line->get_convoys()) convoys.new_component<gui_convoiinfo_t>(c);
    stops.set_pos(scr_coord(10, 300));
    convoys.set_pos(scr_coord(300, 330));
    for (gui_scrolled_list_t* l : {&stops, &convoys}) {
        l->reset_container_size();
        l->set_size(scr_size(390, 380));
        frame.add_component(l);
    }
    frame.set_windowsize(scr_size(700, 720));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (framed) {
            frame.draw(scr_coord(0, 0), frame.get_windowsize());
        } else {
            stops.draw(scr_coord(0, 0));
            convoys.draw(scr_coord(0, 0));
        }
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
    seconds = state.iterations() ? d.count() / double(state.iterations()) : 0;
    frame.remove_all();
}

void BM_plain_lists_of_the_rows(benchmark::State& state) {
    plain_lists(state, false, bare_seconds);
}
BENCHMARK(BM_plain_lists_of_the_rows);

void BM_plain_lists_in_a_window(benchmark::State& state) {
    plain_lists(state, true, framed_seconds);
}
BENCHMARK(BM_plain_lists_in_a_window);

void BM_line_management_window(benchmark::State& state) {
    line_world_t& w = bench_line();
    schedule_list_gui_t win(w.company);
    win.show_lineinfo(w.line);
    win.set_windowsize(scr_size(700, 720));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        win.draw(scr_coord(0, 0), win.get_windowsize());
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
    const double per = state.iterations() ? d.count() / double(state.iterations()) : 0;
    if (framed_seconds > 0) state.counters["ratio_to_plain_window"] = per / framed_seconds;
    if (bare_seconds > 0) state.counters["ratio_to_bare_lists"] = per / bare_seconds;
    state.counters["stop_rows"] = win.get_stop_list().get_count();
    state.counters["convoy_rows"] = win.get_convoy_list().get_count();
}
BENCHMARK(BM_line_management_window);

} // namespace
