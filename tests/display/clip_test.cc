/*
 * Checks the clip contexts: their rectangles, the one-deep push and swap, and the lines that
 * narrow each row further. Line cases set a rectangle, clear the old lines, add new ones and then
 * ask spans for the visible part of successive rows. A context keeps its rectangle, lines and
 * active directions until they are changed, so that order matters.
 */
#include "display/jorgraph.h"
#include "display_fixture.h"

namespace {

class clip_test : public display_test {
protected:
    // The [xmin, xmax) spans of rows y_top.. for the lines of context 0.
    std::vector<std::pair<int, int>> spans(int y_top, int rows) {
        clipping_info_t& cr = display_get_clip_context(0);
        display_poly_clip_begin(cr, scr_coord_val(y_top));
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < rows; i++) {
            int xmin = cr.clip_rect.x, xmax = cr.clip_rect.xx;
            display_poly_clip_row(cr, xmin, xmax);
            out.push_back({xmin, xmax});
        }
        return out;
    }
};

TEST_F(clip_test, rectangles_are_clamped_or_fitted) {
    display_set_clip_wh(-10, -10, 50, 50, 0, false);
    clip_dimension c = display_get_clip_wh(0);
    EXPECT_EQ(c.x, 0);
    EXPECT_EQ(c.y, 0);
    EXPECT_EQ(c.w, 40);
    EXPECT_EQ(c.h, 40);
    display_set_clip_wh(90, 40, 100, 100, 1, false);
    c = display_get_clip_wh(1);
    EXPECT_EQ(c.xx, 112); // the row length
    EXPECT_EQ(c.yy, 50);
    EXPECT_EQ(c.w, 22);
    EXPECT_EQ(c.h, 10);
    // With the last argument true the rectangle is cut to the one already set in context 0, which
    // ended at 40, 40, and not just to the frame buffer.
    display_set_clip_wh(20, 30, 100, 100, 0, true);
    c = display_get_clip_wh(0);
    EXPECT_EQ(c.x, 20);
    EXPECT_EQ(c.y, 30);
    EXPECT_EQ(c.xx, 40);
    EXPECT_EQ(c.yy, 40);
    display_set_clip_wh(60, 0, 10, 10, 0, true);
    // No overlap with x 20 to 40 is left. The width may be zero or negative, so callers have to
    // test for <= 0.
    EXPECT_LE(display_get_clip_wh(0).w, 0);
    // An unlimited size reaches the frame buffer's edges, also when fitted.
    display_set_clip_wh(10, 5, scr_size::inf.w, scr_size::inf.h, 2, false);
    c = display_get_clip_wh(2);
    EXPECT_EQ(c.xx, 112);
    EXPECT_EQ(c.yy, 50);
    EXPECT_EQ(c.w, 102);
    EXPECT_EQ(c.h, 45);
    display_set_clip_wh(20, 10, scr_size::inf.w, scr_size::inf.h, 2, true);
    c = display_get_clip_wh(2);
    EXPECT_EQ(c.xx, 112);
    EXPECT_EQ(c.yy, 50);
    EXPECT_EQ(c.w, 92);
    EXPECT_EQ(c.h, 40);
}

TEST_F(clip_test, push_swap_pop) {
    display_set_clip_wh(0, 0, 50, 50, 2, false);
    // Without a push before them, pop and swap must leave the rectangle as it is.
    display_pop_clip_wh(2);
    display_swap_clip_wh(2);
    EXPECT_EQ(display_get_clip_wh(2).w, 50);
    display_push_clip_wh(10, 10, 5, 5, 2);
    EXPECT_EQ(display_get_clip_wh(2).w, 5);
    display_swap_clip_wh(2);
    EXPECT_EQ(display_get_clip_wh(2).w, 50);
    display_swap_clip_wh(2);
    display_pop_clip_wh(2);
    EXPECT_EQ(display_get_clip_wh(2).w, 50);
    EXPECT_FALSE(display_get_clip_context(2).swap_active);
}

#ifndef NDEBUG
TEST_F(clip_test, second_push_asserts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style runs the test again from its start in the child, so this first push
    // happens there too.
    display_push_clip_wh(0, 0, 10, 10, 3);
    EXPECT_DEATH(display_push_clip_wh(0, 0, 5, 5, 3), "!CR.swap_active");
    display_pop_clip_wh(3);
}
#endif

TEST_F(clip_test, vertical_line_cuts_left_of_it_in_every_row) {
    display_set_clip_wh(0, 0, 100, 50, 0, false);
    clear_all_poly_clip(0);
    add_poly_clip(10, 0, 10, 20, 1, 0);
    // The line runs only from y 0 to 20 but cuts all 40 rows: it acts as if it went on without
    // end. Its own column 10 is hidden as well.
    for (auto [xmin, xmax] : spans(0, 40)) {
        EXPECT_EQ(xmin, 11);
        EXPECT_EQ(xmax, 100);
    }
}

TEST_F(clip_test, horizontal_lines_hide_rows_below_or_above) {
    display_set_clip_wh(0, 0, 100, 50, 0, false);
    clear_all_poly_clip(0);
    add_poly_clip(0, 10, 30, 10, 2, 0);
    auto s = spans(5, 10);
    // The direction decides the side: left to right hides the rows below, right to left those
    // above. Row 10, on the line itself, stays visible both times.
    for (int i = 0; i < 10; i++) EXPECT_EQ(s[i].first < s[i].second, 5 + i <= 10) << "row " << 5 + i;
    clear_all_poly_clip(0);
    add_poly_clip(30, 10, 0, 10, 2, 0);
    s = spans(5, 10);
    for (int i = 0; i < 10; i++) EXPECT_EQ(s[i].first < s[i].second, 5 + i >= 10) << "row " << 5 + i;
}

TEST_F(clip_test, diagonal_lines_narrow_rows) {
    display_set_clip_wh(0, 0, 100, 50, 0, false);
    clear_all_poly_clip(0);
    // Down the left side of a diamond: cuts left of x = 20 - y.
    add_poly_clip(20, 0, 0, 20, 1, 0);
    // Up the right side: cuts at and right of x = 40 + y... running upwards.
    add_poly_clip(60, 20, 40, 0, 4, 0);
    const auto s = spans(0, 20);
    // Row 5, for example, should run from about 15 to 45; one pixel of rounding is allowed.
    for (int y = 1; y < 20; y++) {
        EXPECT_NEAR(s[y].first, 20 - y, 1) << y;
        EXPECT_NEAR(s[y].second, 40 + y, 1) << y;
    }
}

TEST_F(clip_test, inactive_and_cleared_lines_do_not_cut) {
    display_set_clip_wh(0, 0, 100, 50, 0, false);
    clear_all_poly_clip(0);
    add_poly_clip(10, 0, 10, 20, 1, 0);
    // The line carries bit 1, so activating only bit 2 switches it off without removing it.
    // Activating bit 1 brings it back, and clearing sets all four low bits again.
    activate_ribi_clip(2, 0);
    for (auto [xmin, xmax] : spans(0, 5)) EXPECT_EQ(xmin, 0);
    activate_ribi_clip(1, 0);
    EXPECT_EQ(spans(0, 1)[0].first, 11);
    clear_all_poly_clip(0);
    EXPECT_EQ(display_get_clip_context(0).active_ribi, 15);
    EXPECT_EQ(spans(0, 1)[0].first, 0);
}

TEST_F(clip_test, seventh_line_is_ignored) {
    clear_all_poly_clip(0);
    for (int i = 0; i < 7; i++) add_poly_clip(i, 0, i, 10, 1, 0);
    EXPECT_EQ(display_get_clip_context(0).number_of_clips, 6);
    // The six kept lines stand at x 0 to 5, and the rightmost makes 6 the first visible pixel. A
    // seventh would have made it 7.
    EXPECT_EQ(spans(0, 1)[0].first, 6);
}

TEST_F(clip_test, non_convex_line_cuts_rows_above_it_vertically) {
    display_set_clip_wh(0, 0, 100, 50, 0, false);
    clear_all_poly_clip(0);
    // Bit 16 marks the line as non-convex; it is outside the default 15, so it has to be activated
    // explicitly. An ordinary line would go on upwards and cut row 5 near x 15, while this one
    // cuts straight up from its end at x 30.
    add_poly_clip(30, 20, 50, 40, 1 | 16, 0);
    activate_ribi_clip(1 | 16, 0);
    const auto s = spans(0, 30);
    EXPECT_EQ(s[5].first, 31); // above the line: cut at its upper end
    EXPECT_EQ(s[19].first, 31);
    EXPECT_NEAR(s[25].first, 35, 1); // on the line
}

} // namespace
