// The world view redrawing a full 1920 x 1080 screen of a generated 512 x 512 map with seas, forests
// and grown cities on 1, 4 and 8 threads, at normal zoom and most zoomed out, against one memset of
// the frame. The map is generated once per run (a few seconds).
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench_screen.h"
#include "bauer/hausbauer.h"
#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "boden/wege/strasse.h"
#include "dataobj/environment.h"
#include "dataobj/settings.h"
#include "descriptor/building_desc.h"
#include "display/jorgraph.h"
#include "display/main_view.h"
#include "display/viewport.h"
#include "display/zoom.h"
#include "jorcity.h"
#include "obj/gebaeude.h"
#include "jorobj.h"
#include "jorworld.h"
#include "utils/jorrandom.h"

namespace {

constexpr int SCREEN_W = bench_screen::W, SCREEN_H = bench_screen::H, MAP = 512;
// The noise seed and the towns of the generated map.
constexpr sint32 MAP_NUMBER = 33, CITIES = 24, CITIZENS = 1600;
std::vector<PIXVAL>& screen = bench_screen::pixels();

struct view_scene_t {
    bool ready = false;
    // What stands on the map, reported with the redraw: trees, and buildings of the cities.
    long trees = 0, buildings = 0;
    std::unique_ptr<karte_t> world;
    std::unique_ptr<main_view_t> view;
    koord centre;

    view_scene_t() {
        bench_screen::start_renderer();
        if (!bench_screen::load_demo_pakset()) return;
        world = std::make_unique<karte_t>();
        view = std::make_unique<main_view_t>(world.get());
        // A generated landscape with hills, seas, forests and grown cities, as a new game has.
        settings_t s;
        s.set_default_climates();
        s.set_size_x(MAP);
        s.set_size_y(MAP);
        s.set_map_number(MAP_NUMBER);
        s.set_city_count(CITIES);
        s.set_mean_citizen_count(CITIZENS);
        s.set_factory_count(0);
        s.set_tourist_attractions(0);
        s.set_use_timeline(0);
        setjorrand(777, 0xFFFFFFFFu);
        world->init(&s, nullptr);
        // The towns get streets and houses around their town halls; the view looks at the largest.
        const stadt_t* largest = nullptr;
        for (const stadt_t* c : world->get_cities()) {
            build_town(c->get_pos(), 2 + (sint16)(sqrt((double)c->get_einwohner()) / 6));
            if (!largest || c->get_einwohner() > largest->get_einwohner()) largest = c;
        }
        centre = largest ? largest->get_pos() : koord(MAP / 2, MAP / 2);
        // Past the construction pits, as the game is when it starts. A pit that ends lets the
        // next building wait for the following step, so step until all have ended.
        for (int i = 0; i < 2 || (i < 64 && world->get_sync_eyecandy_list().get_count() > 0); i++)
            world->sync_step(5000, true, false);
        for (sint16 y = 0; y < MAP; y++)
            for (sint16 x = 0; x < MAP; x++) {
                const grund_t* gr = world->lookup_kartenboden(x, y);
                for (uint8 i = 0; i < gr->get_top(); i++) trees += gr->obj_bei(i)->get_typ() == obj_t::baum;
            }
        ready = true;
    }
    // Streets every fourth row and column within radius r of the town hall at origin, and the
    // blocks between them filled with the demo set's 1x1 city houses on the flat free land.
    void build_town(koord origin, sint16 r) {
        const way_desc_t* road = way_builder_t::get_earliest_way(road_wt);
        std::vector<const building_desc_t*> houses;
        for (auto type : {building_desc_t::city_res, building_desc_t::city_com, building_desc_t::city_ind})
            if (const auto* list = hausbauer_t::get_citybuilding_list(type))
                for (const building_desc_t* d : *list)
                    if (d->get_size() == koord(1, 1)) houses.push_back(d);
        if (houses.empty()) return;
        auto free_land = [&](koord k) -> grund_t* {
            grund_t* gr = world->lookup_kartenboden(k);
            if (!gr || gr->is_water() || gr->get_grund_hang() != slope_t::flat || gr->hat_wege())
                return nullptr;
            for (uint8 i = 0; i < gr->get_top(); i++)
                if (gr->obj_bei(i)->get_typ() != obj_t::baum && gr->obj_bei(i)->get_typ() != obj_t::groundobj)
                    return nullptr;
            return gr;
        };
        auto street = [&](sint16 d) { return (d % 4 + 4) % 4 == 3; };
        std::vector<grund_t*> streets;
        for (sint16 dy = -r; dy <= r; dy++)
            for (sint16 dx = -r; dx <= r; dx++) {
                if (dx * dx + dy * dy > r * r) continue;
                const koord k = origin + koord(dx, dy);
                grund_t* gr = free_land(k);
                if (!gr) continue;
                gr->obj_loesche_alle(nullptr);
                if (street(dx) || street(dy)) {
                    if (!road) continue;
                    auto* w = new strasse_t();
                    w->set_desc(road);
                    gr->neuen_weg_bauen(w, 0, world->get_public_player());
                    streets.push_back(gr);
                } else {
                    const building_desc_t* d = houses[(size_t)(dx * 7 + dy * 13 + r * 100) % houses.size()];
                    if (hausbauer_t::build(world->get_public_player(), gr->get_pos(), 0, d)) buildings++;
                }
            }
        // Join the streets to their street neighbours and draw them.
        for (grund_t* gr : streets) {
            ribi_t::ribi dirs = 0;
            for (int i = 0; i < 4; i++) {
                const grund_t* n = world->lookup_kartenboden(gr->get_pos().get_2d() + koord::nsew[i]);
                if (n && n->hat_weg(road_wt)) dirs |= ribi_t::nsew[i];
            }
            gr->weg_erweitern(road_wt, dirs);
        }
        for (grund_t* gr : streets) gr->calc_image();
    }
    void look(int zoom) {
        set_zoom_factor(zoom);
        world->get_viewport()->metrics_updated();
        world->get_viewport()->change_world_position(
            koord3d(centre, world->lookup_kartenboden(centre)->get_hoehe()));
    }
};

// With JOR_BENCH_FRAME set to a folder, the first frame of each benchmark is written there as a
// PPM picture, to look at what is measured.
void dump_frame(int zoom, int threads) {
    const char* folder = getenv("JOR_BENCH_FRAME");
    if (!folder) return;
    const std::string name =
        std::string(folder) + "/view_" + std::to_string(zoom) + "_" + std::to_string(threads) + ".ppm";
    FILE* f = fopen(name.c_str(), "wb");
    if (!f) return;
    fprintf(f, "P6 %d %d 255\n", SCREEN_W, SCREEN_H);
    for (PIXVAL p : screen) {
        const unsigned char rgb[3] = {(unsigned char)((p >> 11) << 3), (unsigned char)(((p >> 5) & 63) << 2),
                                      (unsigned char)((p & 31) << 3)};
        fwrite(rgb, 1, 3, f);
    }
    fclose(f);
}

view_scene_t& scene() {
    static view_scene_t s;
    return s;
}

void redraw(benchmark::State& state, int zoom) {
    view_scene_t& s = scene();
    if (!s.ready) {
        state.SkipWithError("demo pak set not found");
        return;
    }
    const uint8 saved = env_t::num_threads;
    env_t::num_threads = (uint8)state.range(0);
    s.look(zoom);
    s.view->display(true); // makes the zoomed copies
    dump_frame(zoom, (int)state.range(0));
    for (auto _ : state) {
        s.view->display(true);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * SCREEN_W * SCREEN_H * 2);
    state.counters["tile_width"] = get_tile_raster_width();
    state.counters["trees"] = (double)s.trees;
    state.counters["buildings"] = (double)s.buildings;
    env_t::num_threads = saved;
    s.look(ZOOM_NEUTRAL);
}

void BM_view_redraw(benchmark::State& state) {
    redraw(state, ZOOM_NEUTRAL);
}
BENCHMARK(BM_view_redraw)->Arg(1)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_view_redraw_zoomed_out(benchmark::State& state) {
    redraw(state, ZOOM_STEPS - 1);
}
BENCHMARK(BM_view_redraw_zoomed_out)->Arg(1)->Arg(8)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The floor: one memset of the whole frame.
void BM_view_memset(benchmark::State& state) {
    scene();
    int c = 0;
    for (auto _ : state) {
        memset(screen.data(), c++ & 0xFF, screen.size() * sizeof(PIXVAL));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * SCREEN_W * SCREEN_H * 2);
}
BENCHMARK(BM_view_memset)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
