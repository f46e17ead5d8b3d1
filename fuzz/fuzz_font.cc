// Feeds arbitrary bytes to the font loader through a temp file named *.fnt, so that all three
// formats are reachable: first byte '0' hex, below 32 the binary format, else BDF.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "display/font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/jor_fuzz_font_" + std::to_string(getpid()) + ".fnt";
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);

    font_t font;
    const bool loaded = load_font(&font, path.c_str());
    remove(path.c_str());
    if (loaded) {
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
    return 0;
}
