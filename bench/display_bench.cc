// Renderer speed beside the memory baseline of the same bytes: a 64 x 64 tile image blitted at
// zoom 1/1 against memcpy of its 8 KiB, and a 1920 x 1080 box fill against memset.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench_screen.h"
#include "dataobj/environment.h"
#include "descriptor/image.h"
#include "display/blend.h"
#include "display/blit.h"
#include "display/image_store.h"
#include "display/rle_codec.h"
#include "display/zoom.h"

namespace {

constexpr int SCREEN_W = bench_screen::W, SCREEN_H = bench_screen::H, TILE = 64;
// One buffer shared by all the benchmarks here: the memcpy and memset baselines write straight
// into it, with rows SCREEN_W pixels apart.
std::vector<PIXVAL>& screen = bench_screen::pixels();

// The renderer must be started before make() registers the images, so the constructor body keeps
// that order.
struct renderer_t {
    image_t opaque, diamond;
    renderer_t() {
        bench_screen::start_renderer();
        make(opaque, false);
        make(diamond, true);
    }
    ~renderer_t() { jorgraph_exit(); }
    static void make(image_t& img, bool shaped) {
        std::vector<PIXVAL> px(TILE * TILE);
        for (int y = 0; y < TILE; y++) {
            for (int x = 0; x < TILE; x++) {
                // A ground tile's diamond: half as high as wide, in the lower half.
                const bool inside = !shaped || (y >= TILE / 2 && abs(x - TILE / 2) <= 2 * (y - TILE / 2) &&
                                                abs(x - TILE / 2) <= 2 * (TILE - 1 - y));
                // Five bits each for x, y and a constant 7. The low five bits of 0x73FE are 30, so
                // no gradient pixel can equal the value that marks the outside. Row 47 of the
                // diamond spans x = 2 to 62.
                px[size_t(y * TILE + x)] =
                    inside ? PIXVAL((x * 31 / TILE) << 10 | (y * 31 / TILE) << 5 | 7) : 0x73FE;
            }
        }
        // Sized for the worst case, as the encoded length n is known only afterwards; the image
        // then gets just n words.
        std::vector<PIXVAL> words(rle_codec_t::max_encoded_words(TILE, TILE));
        const size_t n = rle_codec_t::encode(px.data(), TILE, TILE, 0x73FE, words.data());
        img.alloc(n);
        memcpy(img.data, words.data(), n * sizeof(PIXVAL));
        img.w = img.h = TILE;
        img.zoomable = 1;
        register_image(&img);
    }
};

// Built on the first call, so a benchmark picked alone by a filter still finds the renderer
// running; destroyed once at program exit.
renderer_t& renderer() {
    static renderer_t r;
    return r;
}

void BM_blit_tile_64(benchmark::State& state) {
    const image_id n = renderer().opaque.imageid;
    int i = 0;
    for (auto _ : state) {
        // Cycles through 128 places, 16 across and 8 down: i = 17 gives x = 128, y = 128. The
        // furthest tile ends at 1088 x 576, inside the screen.
        const scr_coord_val x = scr_coord_val(64 + (i & 15) * 64),
                            y = scr_coord_val(64 + ((i >> 4) & 7) * 64);
        display_img_aux(n, x, y, 0, 0, 1, 0);
        i++;
    }
    benchmark::DoNotOptimize(screen.data());
    state.SetBytesProcessed(int64_t(state.iterations()) * TILE * TILE * 2);
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_blit_tile_64);

void BM_blit_diamond_64(benchmark::State& state) {
    const image_id n = renderer().diamond.imageid;
    int i = 0;
    for (auto _ : state) {
        const scr_coord_val x = scr_coord_val(64 + (i & 15) * 64),
                            y = scr_coord_val(64 + ((i >> 4) & 7) * 64);
        display_img_aux(n, x, y, 0, 0, 1, 0);
        i++;
    }
    benchmark::DoNotOptimize(screen.data());
    // Counts the full square, 8192 bytes, though only 992 of the 4096 pixels lie inside the
    // diamond.
    state.SetBytesProcessed(int64_t(state.iterations()) * TILE * TILE * 2);
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_blit_diamond_64);

// The same 64 rows of 128 bytes copied into the frame buffer with memcpy.
void BM_memcpy_tile_64(benchmark::State& state) {
    renderer();
    std::vector<PIXVAL> src(TILE * TILE, 0x1234);
    int i = 0;
    for (auto _ : state) {
        // The same 128 places as the blits; i = 17 starts at pixel 128 * SCREEN_W + 128.
        PIXVAL* dst = screen.data() + size_t(64 + ((i >> 4) & 7) * 64) * SCREEN_W + 64 + (i & 15) * 64;
        for (int y = 0; y < TILE; y++) memcpy(dst + size_t(y) * SCREEN_W, src.data() + y * TILE, TILE * 2);
        // Makes the compiler treat the copied pixels as read, so it cannot drop the stores.
        benchmark::ClobberMemory();
        i++;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * TILE * TILE * 2);
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_memcpy_tile_64);

void BM_fill_screen(benchmark::State& state) {
    renderer();
    PIXVAL c = 0;
    for (auto _ : state) {
        display_fb_internal(0, 0, SCREEN_W, SCREEN_H, c++, false, 0, SCREEN_W, 0, SCREEN_H);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * SCREEN_W * SCREEN_H * 2);
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_fill_screen);

void BM_memset_screen(benchmark::State& state) {
    renderer();
    int c = 0;
    for (auto _ : state) {
        // Sets both bytes of a pixel alike, 0x0101 for c = 1, so the colours differ from the box
        // fill's while the byte count agrees.
        memset(screen.data(), c++ & 0xFF, screen.size() * sizeof(PIXVAL));
        benchmark::ClobberMemory();
    }
    // Agrees with the memset only while the buffer holds exactly SCREEN_W * SCREEN_H pixels.
    state.SetBytesProcessed(int64_t(state.iterations()) * SCREEN_W * SCREEN_H * 2);
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_memset_screen);

} // namespace
