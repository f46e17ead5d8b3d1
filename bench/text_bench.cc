// Text drawing against a plain box fill of the same screen area, both into an in-memory
// screen with the game's build-time font: the ratio shows the per-glyph cost.
#include <benchmark/benchmark.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "dataobj/environment.h"
#include "display/jorgraph.h"
#include "display/shapes.h"
#include "display/text.h"

namespace {

// Draws a line of text, whole and cut by a clip rectangle, and fills a box as the baseline, with
// this vector standing in for the display's memory. The benchmarks share one set-up, which hooks
// the vector into the display code and loads the font; if that fails they report an error and draw
// nothing. The clip rectangle is shared too, so a benchmark that narrows it has to put it back.
std::vector<PIXVAL> screen;

int os_open(int w, int h, bool) {
    // Rounds the row up to a multiple of 16 pixels: 640 stays 640, 650 becomes 656. The buffer is
    // sized by this length, not by w.
    const int row_length = (w + 15) & ~15;
    screen.assign(size_t(row_length) * size_t(h), 0);
    display_set_actual_width(scr_coord_val(w));
    display_set_height(scr_coord_val(h));
    return row_length;
}

PIXVAL* textur_init() {
    // Valid only after os_open has sized the vector, and until a later resize moves its storage.
    return screen.data();
}

const char* const LINE = "Jorvalund Hauptbahnhof: 1234 passengers, 56 mail bags";

// The build folder's font: bench/ and font/ lie side by side.
std::string build_font() {
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    if (n <= 0) return "font/prop.fnt";
    // readlink writes no terminating zero, so the length has to come from n.
    std::string path(exe, size_t(n));
    path.erase(path.find_last_of('/'));
    return path + "/../font/prop.fnt";
}

bool set_up() {
    static bool ready = false;
    if (!ready) {
        display_backend_t backend;
        backend.os_open = os_open;
        backend.textur_init = textur_init;
        display_set_backend(backend);
        // Start-up reads the program's font: the build folder's, whatever folder the bench runs in.
        const std::string program_font = env_t::fontname;
        env_t::fontname = build_font();
        jorgraph_init(640, 480, 0);
        env_t::fontname = program_font;
        // After a failure ready stays false, so the next benchmark tries the whole set-up again.
        ready = display_load_font(build_font().c_str(), true) > 0;
    }
    return ready;
}

void BM_fillbox_baseline(benchmark::State& state) {
    if (!set_up()) {
        state.SkipWithError("font not found");
        return;
    }
    // Measured from the same string the text benchmarks draw, so the box is as wide as the text.
    const int w = display_calc_proportional_string_len_width(LINE, 999);
    for (auto _ : state) {
        display_fillbox_wh_clip_rgb(10, 10, scr_coord_val(w), scr_coord_val(large_font_total_height), 0xFFFF,
                                    true);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_fillbox_baseline);

void BM_text_line(benchmark::State& state) {
    if (!set_up()) {
        state.SkipWithError("font not found");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            display_text_proportional_len_clip_rgb(10, 10, LINE, ALIGN_LEFT | DT_CLIP, 0xFFFF, true, -1));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_text_line);

void BM_text_line_clipped_half(benchmark::State& state) {
    if (!set_up()) {
        state.SkipWithError("font not found");
        return;
    }
    // The text starts at x = 10 and the clip ends at 100, leaving 90 pixels of it to draw.
    display_set_clip_wh(0, 0, 100, 480, 0, false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            display_text_proportional_len_clip_rgb(10, 10, LINE, ALIGN_LEFT | DT_CLIP, 0xFFFF, true, -1));
        benchmark::ClobberMemory();
    }
    display_set_clip_wh(0, 0, 640, 480, 0, false);
}
BENCHMARK(BM_text_line_clipped_half);

} // namespace
