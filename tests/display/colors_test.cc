/*
 * Checks the renderer's colour conversion, blending and plain shapes by drawing into the fake
 * platform's frame buffer and reading pixels back. The fixture starts each test with a black
 * screen and two flushes, so that set pixels and dirty tiles come from the test's own calls.
 * clear_screen() blanks the buffer between steps but leaves the renderer's clip rectangle and
 * dirty marks as they are. Full-width counts use the buffer's row length, 112 for the 100 pixel
 * wide screen, because the unclipped routines draw into the extra columns too.
 */
#include "display/colors.h"

#include <gtest/gtest.h>

#include "dataobj/environment.h"
#include "display/shapes.h"
#include "display_fixture.h"

namespace {

// Must differ from 0, the cleared background, or set() and count_set() could not see what was
// drawn.
constexpr PIXVAL INK = 0xFFFF;

// Packs 0xRRGGBB into 5 bits of red, 6 of green and 5 of blue, dropping the low bits without
// rounding. 0x244B67 has the channels 36, 75 and 103, which become 4, 18 and 12 and pack to
// 0x224C.
PIXVAL rgb565(uint32 rgb) {
    return PIXVAL(((rgb >> 19) & 0x1F) << 11 | ((rgb >> 10) & 0x3F) << 5 | ((rgb >> 3) & 0x1F));
}

class colors_test : public display_test {
protected:
    void SetUp() override {
        display_test::SetUp();
        clear_screen();
        // Tests below check which tiles are dirty, so marks left from start-up are flushed out
        // before the first drawing.
        flush();
        flush();
    }
    bool set(int x, int y) { return pixel(x, y) != 0; }
    // Walks the whole buffer, including columns 100 to 111, so a stray pixel anywhere changes the
    // total.
    int count_set() {
        int n = 0;
        for (PIXVAL p : fake_platform_t::buffer) n += p != 0;
        return n;
    }
};

TEST_F(colors_test, index_to_rgb_values) {
    struct rgb_case {
        uint8 idx;
        uint32 rgb;
    } cases[] = {
        {0, 0x244B67},   {7, 0xB0D2FF},   {215, 0xFFFFFF},
        {223, 0xC6BFE8}, {208, 0x202020}, {224, 0x57656F}, // first day-light colour (87, 101, 111)
        {238, 0x0101FF},                                   // last day-light colour
        {239, 0},        {240, 0},        {255, 0},
    };
    for (const rgb_case& c : cases) {
        // The index is cast to int for the message because a uint8 would print as a character.
        EXPECT_EQ(get_color_rgb(c.idx), c.rgb) << int(c.idx);
        EXPECT_EQ(color_idx_to_rgb(c.idx), rgb565(c.rgb)) << int(c.idx);
    }
    // only the low 8 bits of the index count
    EXPECT_EQ(color_idx_to_rgb(256 + COL_WHITE), 0xFFFF);
    EXPECT_EQ(color_idx_to_rgb(COL_BLACK), 0);
}

TEST_F(colors_test, pixel_to_index_finds_the_first_match) {
    // Several indices can share a pixel value: 239, 240 and 255 are black. The search may
    // therefore return a lower index than i, as long as it converts back to the same pixel.
    for (int i = 0; i < 256; i++) {
        const PIXVAL p = color_idx_to_rgb(PIXVAL(i));
        const uint8 found = color_rgb_to_idx(p);
        EXPECT_LE(found, i);
        EXPECT_EQ(color_idx_to_rgb(found), p);
    }
    EXPECT_EQ(color_rgb_to_idx(0xFFFF), COL_WHITE);
    // black: the first index whose pixel is 0 is the first one past the day lights
    EXPECT_EQ(color_rgb_to_idx(0), 239);
    // 0 is also a valid match for the pixel of index 0, so a caller has to convert the result back
    // to tell a match from a miss.
    EXPECT_EQ(color_rgb_to_idx(0x0001), 0); // no index has it
}

TEST_F(colors_test, configured_colours_become_display_pixels) {
    // These settings are static and outlive the test. Changing an _rgb field is not enough:
    // env_t_rgb_to_system_colors() derives the display pixels from it, which is why it runs again
    // after the values are put back.
    const uint32 saved = env_t::tooltip_color_rgb;
    env_t::tooltip_color_rgb = 0xFF0000;
    env_t::background_color_rgb = 0x00FF00;
    env_t_rgb_to_system_colors();
    EXPECT_EQ(env_t::tooltip_color, 0xF800);
    EXPECT_EQ(env_t::background_color, 0x07E0);
    EXPECT_EQ(env_t::front_window_text_color, rgb565(env_t::front_window_text_color_rgb));
    env_t::tooltip_color_rgb = saved;
    env_t::background_color_rgb = 0x404040;
    env_t_rgb_to_system_colors();
}

TEST_F(colors_test, blending_two_colours) {
    const PIXVAL samples[] = {0x0000, 0xFFFF, 0xF800, 0x07E0, 0x001F, 0x1234, 0xBEEF, 0x8410};
    for (PIXVAL a : samples) {
        for (PIXVAL b : samples) {
            // The percentage is the share of the second colour, so 25 percent of b over a must
            // equal 75 percent of a over b.
            EXPECT_EQ(display_blend_colors(a, b, 25), display_blend_colors(b, a, 75)) << a << " " << b;
            EXPECT_EQ(display_blend_colors(a, b, 0), a);
            EXPECT_EQ(display_blend_colors(a, b, 100), b);
        }
    }
    // Each channel is halved and rounded down: 31 becomes 15 and 63 becomes 31, and 15, 31, 15
    // packs to 0x7BEF.
    EXPECT_EQ(display_blend_colors(0x0000, 0xFFFF, 50), 0x7BEF);
    // other levels mix each channel with rounding: a = 10 * 64 / 100 = 6
    // red (6 * 31 + 32) >> 6 = 3, green (6 * 63 + 32) >> 6 = 6, blue 3
    EXPECT_EQ(display_blend_colors(0x0000, 0xFFFF, 10), PIXVAL(3 << 11 | 6 << 5 | 3));
    // out-of-range percentages stay at the ends
    EXPECT_EQ(display_blend_colors(0x1234, 0xFFFF, 300), 0xFFFF);
    EXPECT_EQ(display_blend_colors(0x1234, 0xFFFF, -5), 0x1234);
}

TEST_F(colors_test, fillbox_is_clamped_to_the_screen) {
    // The box spans columns -5 to 4, of which 0 to 4 are on the screen; with rows 2 to 4 that is 5
    // * 3 = 15 pixels. Clamping must shorten the width by the part cut off, or column 5 would be
    // set too.
    display_fillbox_wh_rgb(-5, 2, 10, 3, INK, true);
    EXPECT_TRUE(set(0, 2));
    EXPECT_TRUE(set(4, 4));
    EXPECT_FALSE(set(5, 2));
    EXPECT_FALSE(set(0, 5));
    EXPECT_EQ(count_set(), 15);
    EXPECT_TRUE(display_is_tile_dirty(0, 0));
    EXPECT_FALSE(display_is_tile_dirty(1, 0));

    clear_screen();
    // The first three boxes have no pixel on the screen: one starts just past the last column, one
    // has width 0 and one a negative height. The fourth runs from -30000 to 2000 on both axes and
    // fills all 112 * 50 = 5600 pixels.
    display_fillbox_wh_rgb(fake_platform_t::row_length, 0, 10, 10, INK, true);
    display_fillbox_wh_rgb(10, 10, 0, 10, INK, true);
    display_fillbox_wh_rgb(10, 10, 10, -3, INK, true);
    display_fillbox_wh_rgb(-30000, -30000, 32000, 32000, INK, false); // covers the whole screen
    EXPECT_EQ(count_set(), int(fake_platform_t::buffer.size()));

    // An unlimited size ends at the screen's edges.
    clear_screen();
    // With 112 columns and 50 rows this leaves 102 * 30 = 3060 pixels. The start plus the
    // unlimited size must not wrap around before it is clamped.
    display_fillbox_wh_rgb(10, 20, scr_size::inf.w, scr_size::inf.h, INK, true);
    EXPECT_EQ(count_set(), (fake_platform_t::row_length - 10) * (HEIGHT - 20));
}

TEST_F(colors_test, filled_shapes_are_clipped_at_the_clip_rect) {
    // The clip rectangle covers 10 to 29 on both axes, 20 * 20 = 400 pixels, and stays in force
    // for the whole test, since clear_screen() does not touch it.
    display_set_clip_wh(10, 10, 20, 20, 0, false);
    display_fillbox_wh_clip_rgb(0, 0, 100, 50, INK, false);
    EXPECT_EQ(count_set(), 400);
    EXPECT_TRUE(set(10, 10));
    EXPECT_TRUE(set(29, 29));
    EXPECT_FALSE(set(30, 29));
    EXPECT_FALSE(set(9, 10));

    clear_screen();
    display_vline_wh_clip_rgb(9, 0, 50, INK, false);  // left of the clip rectangle
    display_vline_wh_clip_rgb(30, 0, 50, INK, false); // at its exclusive right edge
    EXPECT_EQ(count_set(), 0);
    // The line runs over rows 0 to 49, of which the clip rectangle keeps rows 10 to 29.
    display_vline_wh_clip_rgb(15, 0, 50, INK, false);
    EXPECT_EQ(count_set(), 20);

    clear_screen();
    // The centre sits on the clip rectangle's top left corner, so the columns left of 10 must stay
    // empty. (13, 13) is about 4.2 away from the centre and so inside the radius of 5.
    display_filled_circle_rgb(10, 10, 5, INK);
    for (int y = 0; y < HEIGHT; y++) {
        for (int x = 0; x < 10; x++) ASSERT_FALSE(set(x, y));
    }
    EXPECT_TRUE(set(10, 10));
    EXPECT_TRUE(set(13, 13));

    clear_screen();
    display_direct_line_rgb(0, 15, 40, 15, INK);
    EXPECT_EQ(count_set(), 20);
    EXPECT_TRUE(set(10, 15));
    EXPECT_TRUE(set(29, 15));

    clear_screen();
    // At 100 percent the blend yields the colour itself, so count_set() can measure the clipped
    // area as it does for a solid box.
    display_blend_wh_rgb(0, 0, 100, 50, INK, 100);
    EXPECT_EQ(count_set(), 400);

    clear_screen();
    // The box covers 5 to 24 on both axes. Its top row and left column fall outside the clip
    // rectangle, while row 24 and column 24 cross it.
    display_ddd_box_clip_rgb(5, 5, 20, 20, INK, INK);
    EXPECT_TRUE(set(10, 24)); // bottom row inside
    EXPECT_TRUE(set(24, 10)); // right column inside
    EXPECT_FALSE(set(9, 5));
    display_set_clip_wh(0, 0, WIDTH, HEIGHT, 0, false);
}

TEST_F(colors_test, vertical_lines) {
    display_vline_wh_rgb(-1, 0, 10, INK, true);
    display_vline_wh_rgb(fake_platform_t::row_length, 0, 10, INK, true);
    EXPECT_EQ(count_set(), 0);
    // Rows -5 to 4 are asked for and rows 0 to 4 remain, hence 5 pixels. The later line starts at
    // row 48 and adds rows 48 and 49, which makes 7.
    display_vline_wh_rgb(3, -5, 10, INK, true);
    EXPECT_EQ(count_set(), 5);
    EXPECT_TRUE(set(3, 4));
    display_vline_wh_rgb(4, HEIGHT - 2, 100, INK, false);
    EXPECT_EQ(count_set(), 7);
}

TEST_F(colors_test, pixel_arrays_skip_clipped_source_pixels) {
    PIXVAL src[3 * 4];
    for (int i = 0; i < 12; i++) src[i] = PIXVAL(i + 1);
    // Source column c of row r holds r * 4 + c + 1 and lands on (c - 1, r - 1). Cutting the first
    // column must also skip its source value: (0, 0) shows 1 * 4 + 1 + 1 = 6, and (2, 1) shows the
    // last value, 12.
    display_array_wh(-1, -1, 4, 3, src);
    EXPECT_EQ(pixel(0, 0), 6); // source column 1, row 1
    EXPECT_EQ(pixel(2, 1), 12);
    EXPECT_EQ(pixel(3, 0), 0);
    EXPECT_TRUE(display_is_tile_dirty(0, 0));
}

TEST_F(colors_test, blended_boxes) {
    struct blend_case {
        PIXVAL screen, color;
        int percent;
        PIXVAL result;
    } cases[] = {
        {0x0000, 0xFFFF, 0, 0x0000},
        {0x0000, 0xFFFF, 50, 0x7BEF},
        {0x0000, 0xFFFF, 25, 0x39E7},
        {0x0000, 0xFFFF, 75, 0xADB5},
        {0x1234, 0xFFFF, 100, 0xFFFF},
        // a = 6: red 0 + (6 * 31) >> 6 = 2, green (6 * 63) >> 6 = 5, blue 2
        {0x0000, 0xFFFF, 10, PIXVAL(2 << 11 | 5 << 5 | 2)},
        // flooring towards black: 31 + (6 * -31) >> 6 = 28, 63 - 6 = 57, 28
        {0xFFFF, 0x0000, 10, PIXVAL(28 << 11 | 57 << 5 | 28)},
    };
    // Unlike display_blend_colors(), which gives 3, 6, 3 for 10 percent white on black, the box
    // blend rounds down to 2, 5, 2. Its 75 percent result is three times the 25 percent one: 7,
    // 15, 7 becomes 21, 45, 21, which is 0xADB5, although 31 * 3 / 4 would give 23.
    for (const blend_case& c : cases) {
        clear_screen(c.screen);
        flush();
        flush();
        display_blend_wh_rgb(2, 2, 3, 3, c.color, c.percent);
        EXPECT_EQ(pixel(3, 3), c.result) << c.percent;
        EXPECT_EQ(pixel(1, 1), c.screen);
        // The blend leaves the tile unmarked, so the two flushes above are needed to rule out
        // marks from before.
        EXPECT_FALSE(display_is_tile_dirty(0, 0));
    }
}

TEST_F(colors_test, scroll_band_moves_rows_left) {
    const int row_length = fake_platform_t::row_length;
    // Column x holds x + 1, so a value tells which column it came from. After a shift by 3, column
    // 0 holds 4 and column 108 holds 112, the value from the last column.
    for (int x = 0; x < row_length; x++) pixel(x, 10) = PIXVAL(x + 1);
    pixel(0, 11) = 0x7777;
    display_scroll_band(10, 3, 1);
    EXPECT_EQ(pixel(0, 10), 4);
    EXPECT_EQ(pixel(row_length - 4, 10), row_length);
    EXPECT_EQ(pixel(0, 11), 0x7777); // the band ends with its own rows
    // These calls have no expected pixels; they exercise a negative first row, a band longer than
    // the screen and a shift wider than a row.
    display_scroll_band(-1, 3, 5);
    display_scroll_band(HEIGHT - 1, 3, 100); // cut to the screen
    display_scroll_band(0, 30000, 1);        // more than the band holds
}

TEST_F(colors_test, three_d_box) {
    const PIXVAL tl = 0x1111, rd = 0x2222;
    // The box covers columns 10 to 14 and rows 10 to 13. Where edges of different colour meet, the
    // top row wins the right corner and the bottom row wins the left one.
    display_ddd_box_rgb(10, 10, 5, 4, tl, rd, true);
    EXPECT_EQ(pixel(10, 10), tl);
    EXPECT_EQ(pixel(14, 10), tl); // the top row runs the full width
    EXPECT_EQ(pixel(10, 13), rd); // the bottom row too
    EXPECT_EQ(pixel(10, 11), tl);
    EXPECT_EQ(pixel(14, 12), rd);
    EXPECT_EQ(pixel(12, 11), 0);
    EXPECT_TRUE(display_is_tile_dirty(0, 0));
}

TEST_F(colors_test, straight_and_dashed_lines) {
    display_direct_line_rgb(20, 20, 20, 20, INK);
    EXPECT_EQ(count_set(), 1);

    clear_screen();
    // One pixel per column with y = x / 2 rounded down: 0, 0, 1, 1, 2.
    display_direct_line_rgb(0, 0, 4, 2, INK);
    EXPECT_EQ(count_set(), 5);
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}) EXPECT_TRUE(set(x, y)) << x;

    struct dash_case {
        int draw, dont_draw;
        const char* pattern; // points 0 to 11 along the line
    } cases[] = {
        {3, 2, "##..###..###"},
        {2, 1, "#.##.##.##.#"},
        {3, 0, "############"},
    };
    // Point i is drawn when (i + 1) % (draw + dont_draw) < draw, so the first dash is one point
    // short: with 3 and 2, points 0 and 1 are drawn, 2 and 3 are not, and 4 to 6 are again.
    for (const dash_case& c : cases) {
        clear_screen();
        display_direct_line_dotted_rgb(0, 5, 11, 5, c.draw, c.dont_draw, INK);
        std::string drawn;
        for (int x = 0; x < 12; x++) drawn += set(x, 5) ? '#' : '.';
        EXPECT_EQ(drawn, c.pattern) << c.draw << "/" << c.dont_draw;
    }
    // Lines far longer than the screen: only the part on it is drawn, with the dashes in the
    // phase they have there (point i of the line lies at x = i - 1000000001).
    clear_screen();
    // The line is 4000000000 pixels long, more than a 32-bit int can hold, so the difference of
    // the end points needs a wider type.
    display_direct_line_rgb(-2000000000, 5, 2000000000, 5, INK);
    EXPECT_EQ(count_set(), fake_platform_t::row_length);
    clear_screen();
    // Column 0 is point 1000000001, and 1000000002 % 5 = 2 is below 3, so it is drawn. Columns 1
    // and 2 give 3 and 4 and stay empty, and column 3 starts a full dash.
    display_direct_line_dotted_rgb(-1000000001, 5, 1000000000, 5, 3, 2, INK);
    std::string far_drawn;
    for (int x = 0; x < 12; x++) far_drawn += set(x, 5) ? '#' : '.';
    EXPECT_EQ(far_drawn, "#..###..###.");
    // lines far outside the screen draw nothing and never write outside it
    clear_screen();
    display_direct_line_rgb(-32000, -32000, 32000, -32000, INK);
    display_direct_line_dotted_rgb(32000, 32000, -32000, 32000, 1, 1, INK);
    EXPECT_EQ(count_set(), 0);
}

TEST_F(colors_test, circles) {
    display_circle_rgb(20, 20, 3, INK);
    EXPECT_TRUE(set(20, 23));
    EXPECT_TRUE(set(20, 17));
    EXPECT_TRUE(set(23, 20));
    EXPECT_TRUE(set(17, 20));
    EXPECT_FALSE(set(20, 20));
    EXPECT_FALSE(set(23, 23));

    clear_screen();
    // A radius of 4 reaches 46 to 54 across and 21 to 29 down, both ends included. The corner (54,
    // 29) is about 5.7 from the centre and stays empty.
    display_filled_circle_rgb(50, 25, 4, INK);
    EXPECT_TRUE(set(50, 25));
    EXPECT_TRUE(set(46, 25));
    EXPECT_TRUE(set(54, 25));
    EXPECT_TRUE(set(50, 21));
    EXPECT_TRUE(set(50, 29));
    EXPECT_FALSE(set(54, 29));
    EXPECT_FALSE(set(55, 25));
    EXPECT_TRUE(display_is_tile_dirty(3, 1));

    // circles reaching off the screen are cut
    display_circle_rgb(0, 0, 30, INK);
    display_filled_circle_rgb(WIDTH, HEIGHT, 40, INK);
}

TEST_F(colors_test, bezier_curves) {
    display_set_clip_wh(0, 0, WIDTH, HEIGHT, 0, false);
    // Equal end points without control offsets shrink the curve to a single pixel instead of none.
    draw_bezier_rgb(30, 30, 30, 30, 0, 0, 0, 0, INK, 0, 0);
    EXPECT_EQ(count_set(), 1);
    EXPECT_TRUE(set(30, 30));

    clear_screen();
    // Both end points are drawn, so columns 0 to 32 make 33 pixels, and no column may be left out
    // between the curve's steps.
    draw_bezier_rgb(0, 10, 32, 10, 0, 0, 0, 0, INK, 0, 0);
    EXPECT_EQ(count_set(), 33);
    for (int x = 0; x <= 32; x++) EXPECT_TRUE(set(x, 10)) << x;

    // a curve bending up ends at both end points
    clear_screen();
    draw_bezier_rgb(10, 40, 60, 40, 0, -30, 0, -30, INK, 0, 0);
    EXPECT_TRUE(set(10, 40));
    EXPECT_TRUE(set(60, 40));
    // The middle of the straight connection stays empty, which shows that the control offsets were
    // used.
    EXPECT_FALSE(set(35, 40));

    // dashed: fewer points than solid
    clear_screen();
    draw_bezier_rgb(0, 10, 32, 10, 0, 0, 0, 0, INK, 2, 2);
    EXPECT_GT(count_set(), 0);
    EXPECT_LT(count_set(), 33);
}

} // namespace
