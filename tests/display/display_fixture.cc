#include "display_fixture.h"

#include <algorithm>

#include "display/image_store.h"
#include "display/palette.h"
#include "display/zoom.h"

std::vector<PIXVAL> fake_platform_t::buffer;
int fake_platform_t::row_length = 0;
int fake_platform_t::height = 0;
std::vector<std::array<int, 4>> fake_platform_t::rects;
std::vector<std::string> fake_platform_t::screenshots;

int fake_platform_t::os_open(int w, int h, bool) {
    row_length = std::max(16, (w + 15) & ~15);
    height = h;
    buffer.assign(size_t(row_length) * size_t(h), 0);
    display_set_actual_width(scr_coord_val(w));
    display_set_height(scr_coord_val(h));
    return row_length;
}

int fake_platform_t::textur_resize(PIXVAL** textur, int w, int h) {
    row_length = std::max(16, (w + 15) & ~15);
    height = h;
    buffer.assign(size_t(row_length) * size_t(h), 0);
    *textur = buffer.data();
    display_set_actual_width(scr_coord_val(w));
    return row_length;
}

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
    rects.clear();
    screenshots.clear();
}

void display_test::SetUp() {
    fake_platform_t::install();
    jorgraph_init(WIDTH, HEIGHT, 0);
}

void display_test::TearDown() {
    set_zoom_factor(ZOOM_NEUTRAL);
    display_day_night_shift(0);
    jorgraph_exit();
}

std::vector<std::array<int, 4>> display_test::flush() {
    fake_platform_t::rects.clear();
    display_flush_buffer();
    return fake_platform_t::rects;
}

void display_test::clear_screen(PIXVAL colour) {
    std::fill(fake_platform_t::buffer.begin(), fake_platform_t::buffer.end(), colour);
}
