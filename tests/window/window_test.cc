// Runs under a real X server (xvfb-run): opens the program window through the renderer,
// draws a known pattern, shows it and checks the screenshot pixel by pixel.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "dataobj/environment.h"
#include "display/jorgraph.h"
#include "jorevent.h"
#include "jorsys_s2.h"

// The X11 and D-Bus client libraries keep allocations past SDL's shutdown; the leak check of
// the game code runs in the headless tests, so allocations made while a window exists are
// not checked here.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

namespace {

class WindowTest : public ::testing::Test {
protected:
    std::string folder;
    std::string font_file;
    std::string saved_font;

    void SetUp() override {
        if (__lsan_disable) __lsan_disable();
        // The headless setting of the other tests must not hide the X server.
        setenv("SDL_VIDEODRIVER", "x11", 1);
        const int flags[2] = {0, 0};
        ASSERT_EQ(dr_os_init(flags), 1);
        ASSERT_STRNE(SDL_GetCurrentVideoDriver(), "dummy");
        folder = ::testing::TempDir() + "jor_window_" + std::to_string(getpid()) + "/";
        mkdir(folder.c_str(), 0777);
        mkdir((folder + "screenshot").c_str(), 0777);
        // The renderer needs a font with at least one character.
        font_file = folder + "one.bdf";
        FILE* f = fopen(font_file.c_str(), "w");
        ASSERT_NE(f, nullptr);
        fputs("STARTFONT 2.1\nFONT t\nSIZE 10 72 72\nFONTBOUNDINGBOX 8 10 0 -2\nCHARS 1\n"
              "STARTCHAR A\nENCODING 65\nDWIDTH 5 0\nBBX 3 1 0 0\nBITMAP\nE0\nENDCHAR\nENDFONT\n",
              f);
        fclose(f);
        saved_font = env_t::fontname;
        env_t::fontname = font_file;
    }
    void TearDown() override {
        jorgraph_exit();
        env_t::fontname = saved_font;
        remove(font_file.c_str());
        remove((folder + "screenshot").c_str());
        remove(folder.c_str());
        if (__lsan_enable) __lsan_enable();
    }

    // A pattern that shows swapped channels, lost bits and shifted rows alike.
    static PIXVAL pattern(int x, int y) { return (PIXVAL)((x * 2654435761u) ^ (y * 40503u) ^ (x << 5)); }

    void draw_pattern() {
        PIXVAL* fb = display_get_textur();
        const int row = display_get_row_length();
        for (int y = 0; y < display_get_height(); y++) {
            for (int x = 0; x < display_get_width(); x++) fb[y * row + x] = pattern(x, y);
        }
        mark_screen_dirty();
        dr_prepare_flush();
        dr_flush();
    }

    // Compares a BMP file with the pattern; the number of differing pixels, -1 when unreadable.
    int check_screenshot(const std::string& file, int w, int h) {
        SDL_Surface* shot = SDL_LoadBMP(file.c_str());
        if (!shot) return -1;
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGB565, 0);
        SDL_FreeSurface(shot);
        if (!rgb || rgb->w != w || rgb->h != h) {
            if (rgb) SDL_FreeSurface(rgb);
            return -1;
        }
        int wrong = 0;
        for (int y = 0; y < h; y++) {
            const uint16* line = (const uint16*)((const uint8*)rgb->pixels + y * rgb->pitch);
            for (int x = 0; x < w; x++) wrong += line[x] != pattern(x, y);
        }
        SDL_FreeSurface(rgb);
        return wrong;
    }
};

TEST_F(WindowTest, PatternSurvivesFlushAndScreenshot) {
    jorgraph_init(1000, 600, 0);
    ASSERT_TRUE(is_display_init());
    EXPECT_EQ(display_get_width(), 1008);
    EXPECT_EQ(display_get_height(), 600);
    draw_pattern();

    // The renderer names the file inside the screenshot folder of the current folder.
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    display_snapshot(0, 0, display_get_width(), display_get_height());
    ASSERT_EQ(chdir(cwd), 0);
    const std::string file = folder + "screenshot/jorscr00.bmp";
    EXPECT_EQ(check_screenshot(file, 1008, 600), 0);
    remove(file.c_str());
}

TEST_F(WindowTest, ResizeKeepsDrawingAndFullScreenOpens) {
    jorgraph_init(320, 240, 0);
    jorgraph_resize(480, 300);
    EXPECT_EQ(display_get_width(), 480);
    EXPECT_EQ(display_get_height(), 300);
    draw_pattern();
    const std::string file = folder + "resized.bmp";
    EXPECT_EQ(dr_screenshot(file.c_str(), 0, 0, 0, 0), 1);
    EXPECT_EQ(check_screenshot(file, 480, 300), 0);
    remove(file.c_str());
    jorgraph_exit();

    jorgraph_init(640, 480, 1);
    ASSERT_TRUE(is_display_init());
    draw_pattern();
    const std::string full = folder + "full.bmp";
    EXPECT_EQ(dr_screenshot(full.c_str(), 0, 0, 0, 0), 1);
    EXPECT_EQ(check_screenshot(full, 640, 480), 0);
    remove(full.c_str());
}

} // namespace
