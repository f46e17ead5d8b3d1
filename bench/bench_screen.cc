/*
 * Feeds the renderer a static pixel buffer through two backend callbacks and loads the demo
 * objects for benchmarks. start_renderer() installs the callbacks before it calls jorgraph_init().
 * Loading is separate and on demand: demo_road() calls load_demo_pakset() itself and turns a
 * failure into a skipped benchmark.
 */
#include "bench_screen.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "bauer/wegbauer.h"
#include "dataobj/environment.h"
#include "descriptor/ground_desc.h"
#include "descriptor/reader/obj_reader.h"
#include "display/jorgraph.h"

namespace bench_screen {

// Built on the first call and kept until exit. Don't resize it: frame_texture() hands out a raw
// pointer into its 1920 * 1080 = 2,073,600 pixels.
std::vector<PIXVAL>& pixels() {
    static std::vector<PIXVAL> frame(size_t(W) * H);
    return frame;
}

namespace {
// Ignores the requested size, since the buffer is fixed at W x H.
int frame_open(int, int, bool) {
    display_set_actual_width(W);
    display_set_height(H);
    return W;
}
PIXVAL* frame_texture() {
    return pixels().data();
}
} // namespace

void start_renderer() {
    display_backend_t b;
    b.os_open = frame_open;
    b.textur_init = frame_texture;
    display_set_backend(b);
    // Start-up needs a font: a one-character BDF in a temporary file, gone once it is read.
    const std::string font = std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + "/jor_bench_font_" +
                             std::to_string(getpid()) + ".bdf";
    if (FILE* f = fopen(font.c_str(), "wb")) {
        fputs("STARTFONT 2.1\nFONT t\nSIZE 10 72 72\nFONTBOUNDINGBOX 8 10 0 -2\nCHARS 1\nSTARTCHAR A\n"
              "ENCODING 65\nDWIDTH 5 0\nBBX 3 1 0 0\nBITMAP\nE0\nENDCHAR\nENDFONT\n",
              f);
        fclose(f);
    }
    // The program's font name comes back: a later start-up must not look for the removed file.
    const std::string program_font = env_t::fontname;
    env_t::fontname = font;
    jorgraph_init(W, H, 0);
    env_t::fontname = program_font;
    remove(font.c_str());
}

bool load_demo_pakset() {
    // A non-null ground_desc_t::outside counts as already loaded, so later calls read nothing.
    if (ground_desc_t::outside) return true;
    const std::string pak = pak_folder();
    obj_reader_t::read_file(theme_pak().c_str());
    // finish_loading() runs only when load() succeeded.
    return obj_reader_t::load(pak.c_str(), "Loading the demo set") && obj_reader_t::finish_loading();
}

const way_desc_t* demo_road(benchmark::State& state) {
    if (!load_demo_pakset()) {
        state.SkipWithError("no demo pak set");
        return nullptr;
    }
    const way_desc_t* desc = way_builder_t::weg_search(road_wt, 100, 0, type_flat);
    if (!desc) state.SkipWithError("no road in the demo set");
    return desc;
}

} // namespace bench_screen
