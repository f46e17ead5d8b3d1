// An off-screen frame for the window fuzz targets: the renderer draws into memory, with a
// one-glyph font written to /tmp and removed again once loaded.
#pragma once

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "dataobj/environment.h"
#include "display/jorgraph.h"

namespace offscreen_screen {

inline std::vector<PIXVAL>& pixels() {
    static std::vector<PIXVAL> screen;
    return screen;
}

inline int os_open(int w, int h, bool) {
    const int row_length = (w + 15) & ~15;
    pixels().assign(size_t(row_length) * size_t(h), 0);
    display_set_actual_width(scr_coord_val(w));
    display_set_height(scr_coord_val(h));
    return row_length;
}

inline PIXVAL* textur_init() {
    return pixels().data();
}

// Opens a 640 x 480 frame; name keeps the font files of concurrent targets apart.
inline void init(const char* name) {
    display_backend_t backend;
    backend.os_open = os_open;
    backend.textur_init = textur_init;
    display_set_backend(backend);
    const std::string font =
        std::string("/tmp/jor_fuzz_") + name + "_font_" + std::to_string(getpid()) + ".bdf";
    if (FILE* f = fopen(font.c_str(), "wb")) {
        fputs("STARTFONT 2.1\nFONT t\nSIZE 10 72 72\nFONTBOUNDINGBOX 8 10 0 -2\nCHARS 1\nSTARTCHAR A\n"
              "ENCODING 65\nDWIDTH 5 0\nBBX 3 1 0 0\nBITMAP\nE0\nENDCHAR\nENDFONT\n",
              f);
        fclose(f);
    }
    env_t::fontname = font;
    jorgraph_init(640, 480, 0);
    remove(font.c_str());
}

} // namespace offscreen_screen
