/*
 * Drives the window backend through opening, resizing, drawing, screenshots, pointer calls and the
 * clock. A test that needs a screen opens it itself, and the shared teardown closes it, so a test
 * may stop at a failed ASSERT. The frame buffer pointer comes from the backend and changes with a
 * resize. The scale test stands apart and runs in a child process, because the scale would
 * otherwise stay set for the tests after it.
 */
#include "jorsys_s2.h"

#include <string>
#include <unistd.h>

#include "jorversion.h"
#include "platform_fixture.h"
#include "utils/log_capture.h"

namespace {

class BackendTest : public platform_test_t {
protected:
    // Runs after tests that closed the screen themselves or never opened one, such as
    // SystemColourIsRgb565, so dr_os_close has to accept a closed backend.
    void TearDown() override {
        dr_os_close();
        platform_test_t::TearDown();
    }
    static std::string temp_name(const char* suffix) {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return ::testing::TempDir() + "jor_" + std::to_string(getpid()) + "_" + info->name() + suffix;
    }
};

// Widths go up to the next multiple of 16, with 16 as the least: 1000 becomes 63 * 16 = 1008,
// while 1 and -50 both give 16.
TEST_F(BackendTest, ScreenWidthIsRoundedToSixteen) {
    log_capture_t log(3);
    EXPECT_EQ(dr_os_open(1000, 600, false), 1008);
    EXPECT_NE(log.text().find("SDL realized screen size width=1008, height=600 (internal w=1008, h=600)"),
              std::string::npos);
    dr_os_close();
    EXPECT_EQ(dr_os_open(1, 100, false), 16);
    dr_os_close();
    EXPECT_EQ(dr_os_open(-50, 100, false), 16);
}

TEST_F(BackendTest, ResizeMakesANewFrameBufferOfTheNewSize) {
    ASSERT_EQ(dr_os_open(640, 480, false), 640);
    unsigned short* buffer = dr_textur_init();
    ASSERT_NE(buffer, nullptr);
    unsigned short* resized = nullptr;
    EXPECT_EQ(dr_textur_resize(&resized, 800, 500), 800);
    ASSERT_NE(resized, nullptr);
    resized[800 * 500 - 1] = 0xFFFF; // the whole new area belongs to the buffer
    // The resize replaces the buffer, so code holding the earlier pointer must take the new one.
    EXPECT_EQ(dr_textur_init(), resized);
}

TEST_F(BackendTest, ScreenshotHoldsTheFrameBuffer) {
    ASSERT_EQ(dr_os_open(64, 32, false), 64);
    unsigned short* fb = dr_textur_init();
    for (int y = 0; y < 32; y++) {
        // Red rises and blue falls along x while green rises with y, so swapped channels or
        // flipped rows show up as wrong pixels. The values stay within 0 to 255: x * 4 ends at 252
        // and y * 8 at 248.
        for (int x = 0; x < 64; x++)
            fb[y * 64 + x] = (unsigned short)get_system_color(x * 4, y * 8, 255 - x * 4);
    }
    dr_textur(0, 0, 64, 32);
    dr_textur(60, 30, 100, 100); // clipped at the screen edge
    dr_flush();

    const std::string file = temp_name(".bmp");
    ASSERT_EQ(dr_screenshot(file.c_str(), 0, 0, 64, 32), 1);
    SDL_Surface* shot = SDL_LoadBMP(file.c_str());
    ASSERT_NE(shot, nullptr);
    // Converted to the frame buffer's own format, so pixels compare directly whatever depth the
    // file has.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGB565, 0);
    ASSERT_NE(rgb, nullptr);
    EXPECT_EQ(rgb->w, 64);
    EXPECT_EQ(rgb->h, 32);
    int wrong = 0;
    for (int y = 0; y < 32; y++) {
        // The pitch counts bytes and may include padding, so the row is stepped in bytes before
        // the cast.
        const uint16* row = (const uint16*)((const uint8*)rgb->pixels + y * rgb->pitch);
        for (int x = 0; x < 64; x++) wrong += row[x] != fb[y * 64 + x];
    }
    EXPECT_EQ(wrong, 0);
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(shot);
    remove(file.c_str());

    // A failure is counted and named.
    const int failures = dr_screenshot_failures();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(dr_screenshot("/nonexistent-folder/x.bmp", 0, 0, 0, 0), -1);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Could not save the screenshot /nonexistent-folder/x.bmp: "), std::string::npos)
        << said;
    // The count outlives a single test, hence the comparison with the value taken before.
    EXPECT_EQ(dr_screenshot_failures(), failures + 1);
}

TEST_F(BackendTest, WindowTitleCarriesTheBuildsVersion) {
    ASSERT_GT(dr_os_open(320, 200, false), 0);
    SDL_Window* window = nullptr;
    // The only window of the process; its number depends on the windows opened before.
    for (Uint32 id = 1; id < 100000 && !window; id++) window = SDL_GetWindowFromID(id);
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "Jorvalund " JOR_VERSION_STRING);
}

// Five bits of red, six of green and five of blue: full green is 63 << 5 = 0x07E0.
TEST_F(BackendTest, SystemColourIsRgb565) {
    EXPECT_EQ(get_system_color(255, 255, 255), 0xFFFFu);
    EXPECT_EQ(get_system_color(255, 0, 0), 0xF800u);
    EXPECT_EQ(get_system_color(0, 255, 0), 0x07E0u);
    EXPECT_EQ(get_system_color(0, 0, 255), 0x001Fu);
}

// Only the opening is checked; beyond that the test passes when every call returns.
TEST_F(BackendTest, PointersAndTextInputCallsAreSafe) {
    ASSERT_GT(dr_os_open(320, 200, false), 0);
    set_pointer(1);
    set_pointer(0);
    show_pointer(0);
    show_pointer(1);
    move_pointer(10, 10);
    dr_notify_input_pos(5, 5);
    dr_start_textinput();
    dr_stop_textinput();
    ex_ord_update_mx_my();
}

TEST_F(BackendTest, ClockSeamReplacesAndRestoresTheClock) {
    EXPECT_EQ(dr_time(), now);
    // A null source brings back the running clock; until then dr_time returns the fixture's now.
    dr_set_time_source(nullptr);
    const uint32 a = dr_time();
    dr_sleep(5);
    // The unsigned difference stays right even if the counter wraps between the two readings.
    EXPECT_GE(dr_time() - a, 5u);
}

} // namespace

namespace {

// Opens a window at scale 48/32 and resizes it; exits 0 when the sizes are right.
void resize_at_other_scale() {
    const int flags[2] = {0, 0};
    dr_os_init(flags);
    dr_auto_scale(false); // window pixels = screen pixels * 48 / 32
    const int w = dr_os_open(1008, 900, false);
    const bool opened = w == 672 && dr_textur_init() != nullptr;
    // 448 x 400 screen pixels are 672 x 600 window pixels: the old screen size in
    // window pixels, but not the old screen size.
    uint16* buffer = nullptr;
    // Comparing the requested 672 x 600 window pixels with the old 672 x 600 screen pixels would
    // look like no change and skip the resize.
    const int resized = dr_textur_resize(&buffer, 448, 400);
    const bool ok = opened && resized == 448 && buffer != nullptr;
    if (ok) buffer[448 * 400 - 1] = 0;
    dr_os_close();
    exit(ok ? 0 : 1);
}

TEST(BackendScaleTest, ResizeAtAnotherScaleGivesTheRequestedSize) {
    // This style starts the test program afresh for the child, so it inherits no SDL state from
    // earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The scale is process state: try it in a child process.
    EXPECT_EXIT(resize_at_other_scale(), ::testing::ExitedWithCode(0), "");
}

} // namespace
