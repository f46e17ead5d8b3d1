/*
 * Marks parts of the frame buffer as dirty, resizes it and compares the rectangles that flush()
 * hands back. Marks are kept per tile of 16 x 16 pixels, so rectangles come out widened to tile
 * borders. A buffer starts wholly dirty and a mark lasts for two flushes, which is why tests that
 * need a clean start flush twice first. The death tests do without the fixture and start the
 * display in a child process that has to exit.
 */
#include <cstdio>
#include <filesystem>
#include <gmock/gmock.h>
#include <unistd.h>

#include "dataobj/environment.h"
#include "display/jorgraph.h"
#include "display_fixture.h"

namespace {

// Each entry is x, y, width and height in pixels.
typedef std::vector<std::array<int, 4>> rects_t;

class framebuffer_test : public display_test {};

TEST_F(framebuffer_test, first_flush_sends_whole_buffer_with_row_end_bits) {
    // Row length 112: 7 tile columns in a 32-bit row; 50 rows: 4 tile rows.
    EXPECT_EQ(flush(), (rects_t{{0, 0, 32 * 16, 4 * 16}}));
    EXPECT_EQ(flush(), (rects_t{{0, 0, 32 * 16, 4 * 16}}));
    EXPECT_EQ(flush(), rects_t{});
}

TEST_F(framebuffer_test, marked_tile_is_sent_at_two_flushes) {
    flush();
    flush();
    // Both corners are inclusive, so this is the single pixel (20, 20); 20 / 16 = 1 puts it in the
    // tile that starts at (16, 16).
    mark_rect_dirty_wc(20, 20, 20, 20);
    EXPECT_EQ(flush(), (rects_t{{16, 16, 16, 16}}));
    EXPECT_EQ(flush(), (rects_t{{16, 16, 16, 16}}));
    EXPECT_EQ(flush(), rects_t{});
}

TEST_F(framebuffer_test, rectangles_follow_the_dirty_shapes) {
    flush();
    flush();
    // Same column, a clean tile row between: two rectangles.
    mark_rect_dirty_nc(0, 0, 15, 15);
    mark_rect_dirty_nc(0, 32, 15, 47);
    EXPECT_EQ(flush(), (rects_t{{0, 0, 16, 16}, {0, 32, 16, 16}}));
    // Uses up the second sending of these marks, which would otherwise mix with the next shape.
    flush();
    // L shape: a row of four tiles with one more below its first tile.
    mark_rect_dirty_nc(0, 0, 63, 15);
    mark_rect_dirty_nc(0, 16, 15, 31);
    EXPECT_EQ(flush(), (rects_t{{0, 0, 64, 16}, {0, 16, 16, 16}}));
    flush();
    // A block of 2 x 3 tiles is one rectangle.
    mark_rect_dirty_nc(33, 17, 60, 47);
    // Columns 33 / 16 = 2 to 60 / 16 = 3 and rows 17 / 16 = 1 to 47 / 16 = 2 give 32 x 32 pixels
    // from (32, 16).
    EXPECT_EQ(flush(), (rects_t{{32, 16, 32, 32}}));
}

TEST_F(framebuffer_test, marking_clamps_to_the_buffer) {
    flush();
    flush();
    mark_rect_dirty_wc(-20, -20, 5, 5);
    EXPECT_TRUE(display_is_tile_dirty(0, 0));
    EXPECT_FALSE(display_is_tile_dirty(1, 0));
    EXPECT_FALSE(display_is_tile_dirty(0, 1));
    flush();
    flush();
    // Wholly outside: one ends at x = -1, the other starts beyond the row length of 112. Clamping
    // must not turn them into marks on the border tiles.
    mark_rect_dirty_wc(-20, -20, -1, 5);
    mark_rect_dirty_wc(200, 0, 300, 10);
    EXPECT_EQ(flush(), rects_t{});
    // The far corner is cut to the buffer, leaving columns 90 / 16 = 5 to 6 and rows 40 / 16 = 2
    // to 3.
    mark_rect_dirty_wc(90, 40, 500, 500);
    EXPECT_EQ(flush(), (rects_t{{80, 32, 32, 32}}));
}

TEST_F(framebuffer_test, clip_marking_stays_inside_the_clip_rectangle) {
    flush();
    flush();
    display_set_clip_wh(32, 16, 16, 16, 0, false);
    mark_rect_dirty_clip(0, 0, 99, 49, 0);
    EXPECT_EQ(flush(), (rects_t{{32, 16, 16, 16}}));
    flush();
    // Ends at x = 31, one pixel left of the clip rectangle, so the intersection is empty.
    mark_rect_dirty_clip(0, 0, 31, 49, 0);
    EXPECT_EQ(flush(), rects_t{});
}

TEST_F(framebuffer_test, wide_screen_runs_cross_words) {
    jorgraph_resize(1000, 40);
    flush();
    flush();
    // Tile columns 30 to 39: the first two are the last bits of one 32-bit word, the other eight
    // lie in the next, yet one rectangle must come out.
    mark_rect_dirty_nc(16 * 30, 0, 16 * 40 - 1, 15);
    EXPECT_EQ(flush(), (rects_t{{16 * 30, 0, 16 * 10, 16}}));
    mark_screen_dirty();
    // 1008 pixels: 63 tile columns in 64-bit rows; 3 tile rows.
    EXPECT_EQ(flush(), (rects_t{{0, 0, 64 * 16, 3 * 16}}));
    // A row length beyond 16 bits: 2500 tile columns in rows of 79 words.
    jorgraph_resize(40000, 16);
    // 40000 / 16 = 2500 columns need 79 words, and 79 x 32 = 2528 bits. Nothing is marked here by
    // hand, since the resize itself makes the new buffer dirty.
    EXPECT_EQ(flush(), (rects_t{{0, 0, 2528 * 16, 16}}));
}

TEST_F(framebuffer_test, resize) {
    flush();
    flush();
    // Asking for the size already in use must not make anything dirty.
    jorgraph_resize(display_get_row_length(), HEIGHT);
    EXPECT_EQ(flush(), rects_t{});
    jorgraph_resize(3, 0);
    EXPECT_EQ(display_get_width(), 16);
    EXPECT_EQ(display_get_height(), 64);
    const clip_dimension c = display_get_clip_wh(0);
    EXPECT_EQ(c.x, 0);
    EXPECT_EQ(c.w, 16);
    EXPECT_EQ(c.h, 64);
    EXPECT_EQ(flush(), (rects_t{{0, 0, 32 * 16, 4 * 16}}));
}

TEST_F(framebuffer_test, base_raster_width_follows_the_zoom) {
    // The return value is the width in force before the call: 16 first, then the 64 set here.
    EXPECT_EQ(display_set_base_raster_width(64), 16);
    EXPECT_EQ(get_tile_raster_width(), 64);
    EXPECT_EQ(display_set_base_raster_width(32), 64);
}

TEST_F(framebuffer_test, screenshot_takes_the_first_free_number) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's folder.
    const fs::path dir = fs::path(::testing::TempDir()) / ("jor_snap_" + std::to_string(getpid()));
    fs::create_directories(dir / "screenshot");
    const fs::path old = fs::current_path();
    // Screenshot names are relative, so the working directory decides which existing files are
    // found.
    fs::current_path(dir);
    for (const char* name :
         {"screenshot/jorscr00.png", "screenshot/jorscr01.png", "screenshot/jorscr02.bmp"}) {
        FILE* f = fopen(name, "w");
        ASSERT_NE(f, nullptr);
        fclose(f);
    }
    // A number counts as taken with either extension: 00 and 01 by a png, 02 by a bmp, which
    // leaves 03.
    display_snapshot(0, 0, 10, 10);
    // Leave the folder before it is deleted. The check below needs only the recorded name.
    fs::current_path(old);
    fs::remove_all(dir);
    EXPECT_EQ(fake_platform_t::screenshots, std::vector<std::string>{"screenshot/jorscr03.bmp"});
}

TEST(framebuffer_death_test, window_failure_exits) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    display_backend_t b;
    b.os_open = [](int, int, bool) { return 0; };
    // The backend is set inside the statement, so only the child process gets it. The negated
    // pattern would match if the message appeared again after a line break.
    EXPECT_EXIT(
        {
            display_set_backend(b);
            jorgraph_init(100, 100, 0);
        },
        ::testing::ExitedWithCode(255),
        // Said once, with the size that was asked for.
        ::testing::AllOf(::testing::ContainsRegex("can't open window of 100x100!"),
                         ::testing::Not(::testing::ContainsRegex("open window[^\n]*\n[^$]*open window"))));
}

TEST(framebuffer_death_test, missing_fonts_exit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_FALSE(is_display_init());
    // The changed working directory and font name stay in the child process, so later tests keep
    // their own.
    EXPECT_EXIT(
        {
            fake_platform_t::install();
            // Neither the configured font nor font/prop.fnt (relative to an empty folder) exists.
            chdir(::testing::TempDir().c_str());
            env_t::fontname = "/nonexistent/jorvalund/font.bdf";
            jorgraph_init(100, 100, 0);
        },
        ::testing::ExitedWithCode(255),
        ::testing::AllOf(
            ::testing::ContainsRegex("No fonts found! Neither /nonexistent/jorvalund/font.bdf nor "
                                     "font/prop.fnt"),
            ::testing::Not(::testing::ContainsRegex("fonts found[^\n]*\n[^$]*fonts found"))));
}

} // namespace
