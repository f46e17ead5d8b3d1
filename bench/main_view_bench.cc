// The world view redrawing a full 1920 x 1080 screen of a generated 512 x 512 hilly map with water
// and trees on 1, 4 and 8 threads, at normal zoom and most zoomed out, against one memset of the frame.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench_screen.h"
#include "boden/boden.h"
#include "boden/wasser.h"
#include "dataobj/environment.h"
#include "descriptor/ground_desc.h"
#include "descriptor/reader/obj_reader.h"
#include "display/jorgraph.h"
#include "display/main_view.h"
#include "display/viewport.h"
#include "display/zoom.h"
#include "jorplan.h"
#include "jorworld.h"
#include "obj/baum.h"

namespace {

constexpr int SCREEN_W = bench_screen::W, SCREEN_H = bench_screen::H, MAP = 512;
std::vector<PIXVAL>& screen = bench_screen::pixels();

struct view_scene_t {
    bool ready = false;
    // Objects standing on the map (trees), reported with the redraw.
    long trees = 0;
    std::unique_ptr<karte_t> world;
    std::unique_ptr<main_view_t> view;

    view_scene_t() {
        bench_screen::start_renderer();
        // Another benchmark of this program may have loaded the pak set already.
        if (!ground_desc_t::outside) {
            const std::string pak = bench_screen::pak_folder();
            if (!obj_reader_t::load(pak.c_str(), "Loading the demo set") || !obj_reader_t::finish_loading())
                return;
        }
        world = std::make_unique<karte_t>();
        world->init_tiles(MAP, MAP);
        // Hills of single slopes with seas in the hollows.
        auto tri = [](int t) { return t % 10 < 5 ? t % 10 : 10 - t % 10; };
        for (sint16 y = 0; y <= MAP; y++)
            for (sint16 x = 0; x <= MAP; x++)
                world->set_grid_hgt(koord(x, y), (sint8)(std::max(tri(x), tri(y + 3)) - 3));
        const sint8 gw = world->get_groundwater();
        for (sint16 y = 0; y < MAP; y++)
            for (sint16 x = 0; x < MAP; x++) {
                const koord k(x, y);
                world->set_water_hgt(k, gw);
                sint8 low = world->lookup_hgt(k);
                for (koord d : {koord(1, 0), koord(0, 1), koord(1, 1)})
                    low = std::min(low, world->lookup_hgt(k + d));
                grund_t* gr = world->max_hgt(k) <= gw
                                  ? (grund_t*)new wasser_t(koord3d(k, gw))
                                  : new boden_t(koord3d(k, std::max(low, gw)), world->calc_natural_slope(k));
                world->access(k)->kartenboden_setzen(gr, true);
            }
        world->create_flat_grounds();
        // Forests and single trees, as on a new world.
        baum_t::distribute_trees(3);
        for (sint16 y = 0; y < MAP; y++)
            for (sint16 x = 0; x < MAP; x++) trees += world->lookup_kartenboden(x, y)->get_top();
        view = std::make_unique<main_view_t>(world.get());
        ready = true;
    }
    void look(int zoom) {
        set_zoom_factor(zoom);
        world->get_viewport()->metrics_updated();
        world->get_viewport()->change_world_position(koord3d(MAP / 2, MAP / 2, 0));
    }
};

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
    for (auto _ : state) {
        s.view->display(true);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * SCREEN_W * SCREEN_H * 2);
    state.counters["tile_width"] = get_tile_raster_width();
    state.counters["trees"] = (double)s.trees;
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
