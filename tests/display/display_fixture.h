// A fake platform for the renderer tests: an in-memory frame buffer that records the rectangles
// the flush hands over, and a fixture that starts and stops the renderer around each test.
#pragma once

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "display/jorgraph.h"

struct fake_platform_t {
    static std::vector<PIXVAL> buffer;
    static int row_length, height;
    static std::vector<std::array<int, 4>> rects;
    static std::vector<std::string> screenshots;

    static int os_open(int w, int h, bool);
    static PIXVAL* textur_init() { return buffer.data(); }
    static int textur_resize(PIXVAL** textur, int w, int h);
    static void textur(int x, int y, int w, int h) { rects.push_back({x, y, w, h}); }
    static int screenshot(const char* name, int, int, int, int);
    static void install();
};

class display_test : public ::testing::Test {
protected:
    static constexpr int WIDTH = 100, HEIGHT = 50;
    void SetUp() override;
    void TearDown() override;
    // The rectangles of one flush.
    std::vector<std::array<int, 4>> flush();
    PIXVAL& pixel(int x, int y) {
        return fake_platform_t::buffer[size_t(y) * fake_platform_t::row_length + x];
    }
    void clear_screen(PIXVAL colour = 0);

private:
    std::string font_file;
};

// A one-character BDF font that start-up can load.
extern const char* const MINIMAL_BDF;

// Installs the fake platform and starts the renderer at w x h with MINIMAL_BDF written to a
// temporary file named after tag; returns that file's path for the caller to remove.
std::string start_fake_display(int w, int h, const std::string& tag);

// start_fake_display() with the demo pak set loaded, for suites drawing worlds: call from
// SetUpTestSuite (it asserts) and keep font_file for stop_pakset_display().
void start_pakset_display(int w, int h, const std::string& tag, std::string& font_file);

// Stops the renderer started by start_pakset_display() and restores the default raster width.
void stop_pakset_display(const std::string& font_file);

class image_t;

// Builds pak images from pixel grids (CLEAR = transparent) and keeps them alive for the test.
class image_maker_t {
public:
    static constexpr PIXVAL CLEAR = 0x73FE;
    ~image_maker_t();
    // A w x h image from row-major pixels; returns the image (registered when reg is set).
    image_t* make(int w, int h, const std::vector<PIXVAL>& pixels, int x = 0, int y = 0, bool zoomable = true,
                  bool reg = true);
    // A w x h image of raw row words (for malformed data).
    image_t* make_raw(int w, int h, const std::vector<PIXVAL>& words, int x = 0, int y = 0,
                      bool zoomable = true);
    // Decodes an image's current version (zoomed when present) into pixels.
    static std::vector<PIXVAL> current_pixels(uint32 n);

private:
    std::vector<image_t*> images;
};
