// Feeds arbitrary bytes to the font loader through a temp file named *.fnt, so that all three
// formats are reachable: first byte '0' hex, below 32 the binary format, else BDF. A font that
// loads is made current and draws the input as text into a small in-memory screen.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "dataobj/environment.h"
#include "display/font.h"
#include "display/jorgraph.h"
#include "display/text.h"

namespace {

std::vector<PIXVAL> screen;

int os_open(int w, int h, bool) {
    const int row_length = (w + 15) & ~15;
    screen.assign(size_t(row_length) * size_t(h), 0);
    display_set_actual_width(scr_coord_val(w));
    display_set_height(scr_coord_val(h));
    return row_length;
}

PIXVAL* textur_init() {
    return screen.data();
}

void init_screen() {
    static bool done = false;
    if (done) return;
    done = true;
    display_backend_t backend;
    backend.os_open = os_open;
    backend.textur_init = textur_init;
    display_set_backend(backend);
    // Start-up needs a font of its own before the inputs replace it.
    const std::string start_font = "/tmp/jor_fuzz_start_font_" + std::to_string(getpid()) + ".bdf";
    if (FILE* f = fopen(start_font.c_str(), "wb")) {
        fputs("STARTFONT 2.1\nFONT t\nSIZE 10 72 72\nFONTBOUNDINGBOX 8 10 0 -2\nCHARS 1\nSTARTCHAR A\n"
              "ENCODING 65\nDWIDTH 5 0\nBBX 3 1 0 0\nBITMAP\nE0\nENDCHAR\nENDFONT\n",
              f);
        fclose(f);
    }
    env_t::fontname = start_font;
    jorgraph_init(50, 30, 0);
    remove(start_font.c_str());
}

void check_font(const font_t& font) {
    // every table entry the drawing code may read must exist
    if (font.screen_width.size() != font.num_chars ||
        font.char_data.size() != (size_t)font.num_chars * FONT_GLYPH_BYTES || font.num_chars == 0) {
        __builtin_trap();
    }
    for (uint32 c = 0; c < font.num_chars; c++) {
        const uint8* g = font.glyph(c);
        if (g[FONT_GLYPH_WIDTH] > FONT_GLYPH_MAX_WIDTH || g[FONT_GLYPH_TOP] > FONT_GLYPH_ROWS)
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    init_screen();
    static const std::string path = "/tmp/jor_fuzz_font_" + std::to_string(getpid()) + ".fnt";
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);

    const int chars = display_load_font(path.c_str(), true);
    remove(path.c_str());
    if (chars == 0) return 0;
    check_font(large_font);

    // the input itself as UTF-8 text, at spots that cut it at every edge
    const std::string text(reinterpret_cast<const char*>(data), size);
    const scr_coord_val spots[][2] = {{0, 0}, {-7, -5}, {45, 25}, {10, -20}, {-100, 10}};
    for (const auto& p : spots) {
        display_text_proportional_len_clip_rgb(p[0], p[1], text.c_str(), ALIGN_LEFT, 0xFFFF, true, -1);
        display_text_proportional_len_clip_rgb(p[0], p[1], text.c_str(), ALIGN_RIGHT | DT_CLIP, 0xF800, true,
                                               -1);
    }
    display_proportional_ellipsis_rgb(scr_rect(5, 5, 30, 12), text.c_str(), ALIGN_RIGHT | ALIGN_CENTER_V,
                                      0x07E0, true, true, 0x001F);
    display_outline_proportional_rgb(3, 3, 0xFFFF, 0, text.c_str(), true);
    display_ddd_proportional_clip(4, 20, 40, 0, 0x8410, 0xFFFF, text.c_str(), true);
    display_multiline_text_rgb(1, 1, text.c_str(), 0x1234);
    display_fit_proportional(text.c_str(), 30, 6);
    return 0;
}
