/*
 * Runs the renderer on plain memory instead of a window. install() passes the fake callbacks to
 * the renderer, which must happen before jorgraph_init(); opening then sizes the static buffer,
 * and flushes record their rectangles in rects. The fixture wraps this start and stop around each
 * test and resets the renderer state that outlives it. image_maker_t supplies encoded images and
 * decodes them again for comparison.
 */
#include "display_fixture.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

#include "dataobj/environment.h"
#include "demo_pakset.h"
#include "descriptor/ground_desc.h"
#include "descriptor/reader/obj_reader.h"
#include "utils/log_capture.h"

#include "display/blend.h"
#include "display/blit.h"
#include "display/image_store.h"
#include "display/palette.h"
#include "display/zoom.h"

std::vector<PIXVAL> fake_platform_t::buffer;
int fake_platform_t::row_length = 0;
int fake_platform_t::height = 0;
std::vector<std::array<int, 4>> fake_platform_t::rects;
std::vector<std::string> fake_platform_t::screenshots;

// Rows are rounded up to a multiple of 16 pixels, at least 16: a width of 100 gives (100 + 15) &
// ~15 = 112. The row length is returned, while the renderer is told the width asked for, so code
// that indexes the buffer must use row_length.
int fake_platform_t::os_open(int w, int h, bool) {
    row_length = std::max(16, (w + 15) & ~15);
    height = h;
    buffer.assign(size_t(row_length) * size_t(h), 0);
    display_set_actual_width(scr_coord_val(w));
    display_set_height(scr_coord_val(h));
    return row_length;
}

// assign() can move the buffer's memory, which makes earlier pointers from textur_init() invalid.
// The new address therefore goes back through textur.
int fake_platform_t::textur_resize(PIXVAL** textur, int w, int h) {
    row_length = std::max(16, (w + 15) & ~15);
    height = h;
    buffer.assign(size_t(row_length) * size_t(h), 0);
    *textur = buffer.data();
    display_set_actual_width(scr_coord_val(w));
    return row_length;
}

// Records the name without writing a file and returns 1.
int fake_platform_t::screenshot(const char* name, int, int, int, int) {
    screenshots.push_back(name);
    return 1;
}

void fake_platform_t::install() {
    display_backend_t b;
    b.os_open = os_open;
    b.textur_init = textur_init;
    b.textur_resize = textur_resize;
    b.textur = textur;
    b.screenshot = screenshot;
    display_set_backend(b);
    // The recordings are static, so those of an earlier display are dropped here. The buffer is
    // refilled in os_open().
    rects.clear();
    screenshots.clear();
}

// The single bitmap row E0 is 11100000 in binary, a bar three pixels wide with an advance of 5.
const char* const MINIMAL_BDF =
    "STARTFONT 2.1\nFONT t\nSIZE 10 72 72\nFONTBOUNDINGBOX 8 10 0 -2\nCHARS 1\n"
    "STARTCHAR A\nENCODING 65\nDWIDTH 5 0\nBBX 3 1 0 0\nBITMAP\nE0\nENDCHAR\nENDFONT\n";

// The font must be on disk and named in env_t::fontname before jorgraph_init() runs. Tag and
// process id keep test processes running side by side from sharing a file. Success is not reported
// here: callers check is_display_init().
std::string start_fake_display(int w, int h, const std::string& tag) {
    fake_platform_t::install();
    const std::string font_file =
        ::testing::TempDir() + "jor_" + tag + "_font_" + std::to_string(getpid()) + ".bdf";
    if (FILE* f = fopen(font_file.c_str(), "wb")) {
        fputs(MINIMAL_BDF, f);
        fclose(f);
    }
    env_t::fontname = font_file;
    jorgraph_init(w, h, 0);
    return font_file;
}

// Google Test's ASSERT macros need a function returning void, so the path goes out through
// font_file. It is set before the first assertion, and the caller can clean up even when loading
// fails.
void start_pakset_display(int w, int h, const std::string& tag, std::string& font_file) {
    font_file = start_fake_display(w, h, tag);
    ASSERT_TRUE(is_display_init());
    log_capture_t log(4);
    ASSERT_TRUE(demo_pakset::load());
    ASSERT_TRUE(obj_reader_t::finish_loading());
}

void stop_pakset_display(const std::string& font_file) {
    ground_desc_t::world = nullptr;
    jorgraph_exit();
    // The next suite starts without a pak set, as a new process would.
    obj_reader_t::unload_all();
    remove(font_file.c_str());
    display_set_base_raster_width(16);
    current_tile_raster_width = 16;
}

void display_test::SetUp() {
    // Images registered while no renderer ran (a pak read without a display) would take the
    // first numbers.
    display_free_all_images_above(0);
    font_file = start_fake_display(WIDTH, HEIGHT,
                                   std::string("display_") +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A failure returns from this function only, and a derived SetUp() carries on. Google Test
    // then skips the test body but still calls TearDown().
    ASSERT_TRUE(is_display_init());
    // Whatever an earlier test left (a world loop zooming the view, a small view switching to
    // the base-size routines): every test starts from the same renderer state.
    set_zoom_factor(ZOOM_NEUTRAL);
    display_set_base_raster_width(16);
    current_tile_raster_width = 16;
    display_normal = display_img_aux;
    display_color = display_color_img;
    display_blend = display_rezoomed_img_blend;
    display_alpha = display_rezoomed_img_alpha;
}

void display_test::TearDown() {
    set_zoom_factor(ZOOM_NEUTRAL);
    // The tile widths outlive the renderer: leave the start values for the next test.
    display_set_base_raster_width(16);
    current_tile_raster_width = 16;
    // Clip rectangles and polygon clips are kept per context, so each context is cleared, not just
    // context 0.
    for (int i = 0; i < MAX_CLIP_CONTEXTS; i++) {
        clear_all_poly_clip(sint8(i));
        display_pop_clip_wh(sint8(i));
    }
    display_day_night_shift(0);
    jorgraph_exit();
    remove(font_file.c_str());
}

std::vector<std::array<int, 4>> display_test::flush() {
    // Emptied first so that the result holds the rectangles of this flush alone; the renderer adds
    // them through textur().
    fake_platform_t::rects.clear();
    display_flush_buffer();
    return fake_platform_t::rects;
}

// Writes to the buffer behind the renderer's back, so no tile becomes dirty.
void display_test::clear_screen(PIXVAL colour) {
    std::fill(fake_platform_t::buffer.begin(), fake_platform_t::buffer.end(), colour);
}

#include "descriptor/image.h"
#include "display/rle_codec.h"

// The maker owns the images, so pointers from make() and make_raw() end with it.
image_maker_t::~image_maker_t() {
    for (image_t* i : images) delete i;
}

// pixels must hold w * h values, which is not checked. The row words are encoded into a buffer of
// the largest possible size and cut to the length used, as that length becomes the image's data
// size.
image_t* image_maker_t::make(int w, int h, const std::vector<PIXVAL>& pixels, int x, int y, bool zoomable,
                             bool reg) {
    std::vector<PIXVAL> words(rle_codec_t::max_encoded_words(w, h) + 1);
    const size_t n = rle_codec_t::encode(pixels.data(), w, h, CLEAR, words.data());
    words.resize(n);
    image_t* img = make_raw(w, h, words, x, y, zoomable);
    if (!reg) return img;
    register_image(img);
    return img;
}

// The words are copied as given and need not match w and h, which lets tests build broken images.
// Registering is left to the caller.
image_t* image_maker_t::make_raw(int w, int h, const std::vector<PIXVAL>& words, int x, int y,
                                 bool zoomable) {
    image_t* img = new image_t;
    img->alloc(words.size());
    std::copy(words.begin(), words.end(), img->data);
    img->x = x;
    img->y = y;
    img->w = w;
    img->h = h;
    img->zoomable = zoomable ? 1 : 0;
    images.push_back(img);
    return img;
}

std::vector<PIXVAL> image_maker_t::current_pixels(uint32 n) {
    const imd* rec = display_get_image(n);
    // A negative size counts as 0, as converting it to size_t would ask for a huge vector.
    std::vector<PIXVAL> out(size_t(std::max<int>(rec->w, 0)) * size_t(std::max<int>(rec->h, 0)));
    const PIXVAL* data = rec->zoom_data ? rec->zoom_data : rec->base_data;
    // Data that does not decode fails the test but does not stop it, and the pixels are still
    // returned.
    EXPECT_TRUE(rle_codec_t::decode(data, rec->len, rec->w, rec->h, CLEAR, out.data()));
    return out;
}
