// Drawing a full 1920 x 1080 screen of ground tiles, flat or hilly, with the tile-level calls
// of both sweeps, against one memset of the frame buffer as the floor.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "boden/boden.h"
#include "dataobj/environment.h"
#include "descriptor/ground_desc.h"
#include "bench_screen.h"
#include "descriptor/ground_desc_world.h"
#include "descriptor/reader/obj_reader.h"
#include "display/jorgraph.h"
#include "jorplan.h"
#include "jorworld.h"

namespace {

// Times the painting of one full frame of ground tiles into the shared pixel buffer, beside a
// plain memset of that buffer. A map of 96 x 96 tiles and its ground pictures are set up on first
// use and kept for the whole process; each tile benchmark then lays the land anew, flat or hilly,
// and times only the drawing. One more draw after the timed loop, over a marker colour, measures
// what the tiles missed.
constexpr int SCREEN_W = bench_screen::W, SCREEN_H = bench_screen::H, MAP = 96;
std::vector<PIXVAL>& frame = bench_screen::pixels();

// The land built here lies at height 0 or 1, so water at -2 and a snowline at 6 stay clear of it.
class map_grounds_t : public ground_world_t {
public:
    sint8 get_water_hgt(koord) const override { return -2; }
    sint16 get_snowline() const override { return 6; }
    uint8 get_climate(koord) const override { return temperate_climate; }
};

struct ground_scene_t {
    bool ready = false;
    std::unique_ptr<karte_t> world;
    map_grounds_t grounds;

    ground_scene_t() {
        bench_screen::start_renderer();
        const std::string pak = bench_screen::pak_folder();
        obj_reader_t::read_file(bench_screen::theme_pak().c_str());
        // finish_loading runs only after a successful load. On failure world stays null, so ready
        // must be checked before build or draw.
        ready = obj_reader_t::load(pak.c_str(), "Loading the demo set") && obj_reader_t::finish_loading();
        if (!ready) return;
        world = std::make_unique<karte_t>();
        world->init_tiles(MAP, MAP);
        ground_desc_t::init_ground_textures(&grounds);
    }

    // Flat land, or rolling hills of single slopes between flat terraces.
    void build(bool hilly) {
        world->init_tiles(MAP, MAP);
        for (sint16 y = 0; y < MAP; y++)
            for (sint16 x = 0; x < MAP; x++) {
                sint8 h = 0;
                slope_t::type s = slope_t::flat;
                if (hilly) {
                    // Diagonal bands of eight: 0 to 2 are flat at height 0, 3 climbs, 4 to 6 are
                    // flat at 1, and 7 descends. Tile (5, 2) falls in band 7, where h goes back to
                    // 0 because a slope tile carries the height of its foot.
                    const int band = (x + y) % 8;
                    h = (sint8)(band < 4 ? 0 : 1);
                    if (band == 3) s = slope_t::west;
                    if (band == 7) {
                        h = 0;
                        s = slope_t::east;
                    }
                }
                planquadrat_t* pl = world->access(koord(x, y));
                pl->set_climate(temperate_climate);
                pl->kartenboden_setzen(new boden_t(koord3d(x, y, h), s), true);
            }
        for (sint16 y = 0; y < MAP; y++)
            for (sint16 x = 0; x < MAP; x++) world->lookup_kartenboden(x, y)->calc_image();
    }

    // Both sweeps over every tile whose picture box meets the screen.
    void draw() const {
        const int w = get_tile_raster_width();
        // The first pass lays all the ground and the second draws each tile's objects, so no
        // ground tile drawn later covers an object.
        for (int pass = 0; pass < 2; pass++)
            for (sint16 y = 0; y < MAP; y++)
                for (sint16 x = 0; x < MAP; x++) {
                    grund_t* gr = world->lookup_kartenboden(x, y);
                    const int xp = SCREEN_W / 2 + (x - y) * w / 2;
                    // Starting eight tile widths up keeps the map's narrow top corner off the
                    // screen. With w 64, yp is 0 where x + y = 32; there x - y runs from -32 to 32
                    // and xp from -64 to 1984, the full width.
                    const int yp = -w * 8 + (x + y) * w / 4 -
                                   ((gr->get_disp_height() * env_t::pak_tile_height_step * w) >> 6);
                    if (xp < -w || xp > SCREEN_W || yp < -w || yp > SCREEN_H) continue;
                    if (pass == 0)
                        gr->display_if_visible((sint16)xp, (sint16)yp, (sint16)w, 0, false);
                    else
                        world->access(koord(x, y))
                            ->display_obj((sint16)xp, (sint16)yp, (sint16)w, true, 0, 127, 0);
                }
    }
};

ground_scene_t& scene() {
    static ground_scene_t s;
    return s;
}

void draw_screen(benchmark::State& state, bool hilly) {
    ground_scene_t& s = scene();
    if (!s.ready) {
        state.SkipWithError("demo pak set not found");
        return;
    }
    s.build(hilly);
    for (auto _ : state) {
        s.draw();
        benchmark::ClobberMemory();
    }
    // Two bytes a pixel, 4,147,200 a pass, counted as in the memset benchmark so that the byte
    // rates compare directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * SCREEN_W * SCREEN_H * 2);
    // Share of the screen the tiles left uncovered (should be 0).
    std::fill(frame.begin(), frame.end(), (PIXVAL)0x1234);
    s.draw();
    state.counters["uncovered"] =
        (double)std::count(frame.begin(), frame.end(), (PIXVAL)0x1234) / (double)frame.size();
}

void BM_ground_screen_flat(benchmark::State& state) {
    draw_screen(state, false);
}
BENCHMARK(BM_ground_screen_flat);

void BM_ground_screen_hilly(benchmark::State& state) {
    draw_screen(state, true);
}
BENCHMARK(BM_ground_screen_hilly);

// The floor: one memset of the whole frame.
void BM_ground_screen_memset(benchmark::State& state) {
    // Needed for the renderer start in its constructor; ready is not tested, as a memset uses no
    // pak set.
    scene();
    int c = 0;
    for (auto _ : state) {
        memset(frame.data(), c++ & 0xFF, frame.size() * sizeof(PIXVAL));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * SCREEN_W * SCREEN_H * 2);
}
BENCHMARK(BM_ground_screen_memset);

} // namespace
