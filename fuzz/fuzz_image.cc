// Registers one image built from the input and draws it through every blit, blend, alpha,
// nine-patch and zoom path. Input: 16 header bytes (see below), then little-endian data words.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "dataobj/environment.h"
#include "descriptor/image.h"
#include "display/blend.h"
#include "display/blit.h"
#include "display/image_store.h"
#include "display/jorgraph.h"
#include "display/palette.h"
#include "display/stretch.h"
#include "display/zoom.h"

namespace {

// Each input becomes one image that is registered, drawn by the display routines in turn and freed
// again. The backend functions give the display code the memory of screen instead of a window, so
// all drawing ends up in that vector. init_once runs before anything else and keeps a fixed order:
// backend, font, then jorgraph_init. The zoom factor stays as the last input left it, while clip
// lines and images are cleared before the next one.
constexpr int SCREEN_W = 320, SCREEN_H = 200;
std::vector<PIXVAL> screen(SCREEN_W* SCREEN_H);

// Ignores the requested size. The result is the row length in pixels, which must match the rows
// screen was allocated with.
int fake_open(int, int, bool) {
    display_set_actual_width(SCREEN_W);
    display_set_height(SCREEN_H);
    return SCREEN_W;
}
PIXVAL* fake_textur() {
    return screen.data();
}
void fake_rect(int, int, int, int) {}

// Start-up needs a font: a one-character BDF written to a temporary file.
void load_minimal_font() {
    // The process number keeps fuzzers running side by side from overwriting each other's font.
    const std::string path = std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + "/jor_font_" +
                             std::to_string(getpid()) + ".bdf";
    if (FILE* f = fopen(path.c_str(), "wb")) {
        fputs("STARTFONT 2.1\nFONT t\nSIZE 10 72 72\nFONTBOUNDINGBOX 8 10 0 -2\nCHARS 1\nSTARTCHAR A\n"
              "ENCODING 65\nDWIDTH 5 0\nBBX 3 1 0 0\nBITMAP\nE0\nENDCHAR\nENDFONT\n",
              f);
        fclose(f);
    }
    env_t::fontname = path;
}

void init_once() {
    static bool done = false;
    if (done) return;
    done = true;
    display_backend_t b;
    b.os_open = fake_open;
    b.textur_init = fake_textur;
    b.textur = fake_rect;
    display_set_backend(b);
    load_minimal_font();
    jorgraph_init(SCREEN_W, SCREEN_H, 0);
    // The file may go only after jorgraph_init, which loads the font named here.
    remove(env_t::fontname.c_str());
    display_set_base_raster_width(64);
}

// Low byte first: 0x34 0x12 gives 0x1234. The caller must make sure that two bytes are there.
inline uint16 rd16(const uint8_t* p) {
    return uint16(p[0] | p[1] << 8);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    init_once();
    if (size < 16) return 0;
    // Header: flags (1 zoomable, 2 tinted, 4 clip lines), zoom step, player slot, night level,
    // w, h (uint16, limited to 1023), x, y offsets and the drawing position (sint16 each).
    const uint8_t flags = data[0];
    const int step = data[1] % ZOOM_STEPS, player = data[2] % MAX_PLAYER_COUNT, night = data[3] % 5;
    const int w = rd16(data + 4) % 1024, h = rd16(data + 6) % 1024;
    const sint16 ox = sint16(rd16(data + 8)), oy = sint16(rd16(data + 10));
    // The remainder keeps its sign, so px runs from -399 to 399 and py from -299 to 299, past
    // every screen edge; -500 becomes -100.
    const scr_coord_val px = scr_coord_val(sint16(rd16(data + 12)) % 400),
                        py = scr_coord_val(sint16(rd16(data + 14)) % 300);

    image_t* img = new image_t;
    // An odd last byte is dropped: 21 input bytes give two words, 16 give none.
    const size_t words = (size - 16) / 2;
    img->alloc(words);
    for (size_t i = 0; i < words; i++) img->data[i] = rd16(data + 16 + 2 * i);
    img->len = words;
    // The size comes from the header alone and need not agree with the number of data words.
    img->w = w;
    img->h = h;
    img->x = ox;
    img->y = oy;
    img->zoomable = flags & 1;
    register_image(img);

    if (img->imageid != IMG_EMPTY) {
        const image_id n = img->imageid;
        if (get_zoom_factor() != step) set_zoom_factor(step);
        display_day_night_shift(night);
        if (flags & 4) {
            add_poly_clip(px, py, px + 20, py + 30, 1, 0);
            add_poly_clip(px + 40, py + 10, px, py + 10, 2 | 16, 0);
            activate_ribi_clip(15 | 16, 0);
        }
        const int tinted = (flags & 2) ? 1 : 0;
        display_img_aux(n, px, py, sint8(player), tinted, 1, 0);
        display_color_img(n, px, py, sint8(player), tinted, 1, 0);
        // Draws with the opposite tint, so both settings run whatever the flag says.
        display_color_img(n, scr_coord_val(px - 50), scr_coord_val(py - 40), sint8(player), 1 - tinted, 1, 0);
        display_rezoomed_img_blend(n, px, py, 0, TRANSPARENT75 | 0x1234, 0, 1, 0);
        display_rezoomed_img_blend(n, px, py, 0, BLEND_OUTLINE | TRANSPARENT25 | 0xF800, 0, 1, 0);
        // With only one image registered, it also serves as its own alpha map.
        display_rezoomed_img_alpha(n, n, ALPHA_USE_RED | ALPHA_USE_BLUE, px, py, 0, 0, 0, 1, 0);
        // This width is global, so it is put back after the three base image calls.
        current_tile_raster_width = sint16(base_tile_raster_width / 2);
        display_base_img(n, px, py, sint8(player), tinted, 1, 0);
        display_base_img_blend(n, px, py, sint8(player), TRANSPARENT50, tinted, 1, 0);
        display_base_img_alpha(n, n, ALPHA_USE_GREEN, px, py, sint8(player), 0, tinted, 1, 0);
        current_tile_raster_width = base_tile_raster_width;
        display_three_image_row(n, n, n, scr_rect(px, py, 150, 10));
        // Adding one keeps the target width above zero, even for w = 0.
        display_fit_img_to_width(n, sint16(w / 2 + 1));
        display_img_aligned(n, scr_rect(10, 10, 100, 50), ALIGN_CENTER_H | ALIGN_BOTTOM, 1);
        // Clip lines left behind would also cut the next input's drawing.
        clear_all_poly_clip(0);
        display_flush_buffer();
    }
    display_free_all_images_above(0);
    delete img;
    return 0;
}
