/*
 * Draws images stretched, aligned or fitted to a width and reads single pixels back to see where
 * each piece landed. The pieces are solid blocks of one colour, so a pixel tells which piece
 * covered it, and pixels just outside the area must still be 0. Repeating a middle piece involves
 * cutting its last copy, so the row and nine-patch tests also check that the clip rectangle has
 * its full extent again afterwards.
 */
#include "display/stretch.h"

#include "descriptor/image.h"
#include "display/blend.h"
#include "display/blit.h"
#include "display/image_store.h"
#include "display/palette.h"
#include "display/zoom.h"
#include "display_fixture.h"

namespace {

class stretch_test : public display_test {
protected:
    image_maker_t maker;
    // x and y are the image's own drawing offset, which matters for the alignment test.
    image_id piece(int w, int h, PIXVAL colour, int x = 0, int y = 0) {
        return maker.make(w, h, std::vector<PIXVAL>(size_t(w * h), colour), x, y, false)->imageid;
    }
    // No test here shifts the night level, so the all-day table gives the colours that are drawn.
    PIXVAL map(PIXVAL v) { return rgbmap_all_day[v]; }
};

TEST_F(stretch_test, row_repeats_and_cuts_the_middle_piece) {
    const image_id left = piece(3, 2, 0x7C00), middle = piece(4, 2, 0x03E0), right = piece(3, 2, 0x001F);
    display_three_image_row(left, middle, right, scr_rect(0, 0, 16, 2));
    // The ends take 3 columns each, which leaves 10 for the 4 pixel wide middle: two whole copies
    // and one cut to 2. Column 16 is the first one outside the area.
    for (int x = 0; x < 17; x++) {
        const PIXVAL expected = x < 3 ? map(0x7C00) : x < 13 ? map(0x03E0) : x < 16 ? map(0x001F) : 0;
        EXPECT_EQ(pixel(x, 1), expected) << x;
    }
    EXPECT_EQ(display_get_clip_wh(0).xx, display_get_row_length());
    // Exactly left plus right: no middle piece.
    display_three_image_row(left, middle, right, scr_rect(0, 10, 6, 2));
    for (int x = 0; x < 20; x++) EXPECT_NE(pixel(x, 10), map(0x03E0)) << x;
    // A middle piece without width is never repeated.
    const image_id empty = maker.make_raw(0, 1, {0, 0, 0})->imageid;
    register_image(maker.make_raw(0, 1, {0, 0, 0}));
    // There is nothing to compare here: the test passes by returning, as repeating a piece of
    // width 0 would never fill the gap.
    display_three_image_row(left, empty, right, scr_rect(0, 20, 30, 2));
}

TEST_F(stretch_test, nine_patch_fills_the_area) {
    const PIXVAL colours[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    stretch_map_t patch;
    // The first index is the column and the second the row, so patch[1][0] is the top middle
    // piece, with colour 4. The middle pieces are 3 long and have to fill 16 columns and 11 rows,
    // so the last copy is cut in both directions.
    for (int c = 0; c < 3; c++) {
        for (int r = 0; r < 3; r++) patch[c][r] = piece(c == 1 ? 3 : 2, r == 1 ? 3 : 2, colours[c][r]);
    }
    display_img_stretch(patch, scr_rect(10, 10, 20, 15));
    EXPECT_EQ(pixel(10, 10), map(1));
    EXPECT_EQ(pixel(29, 10), map(7));
    EXPECT_EQ(pixel(15, 10), map(4));
    EXPECT_EQ(pixel(10, 15), map(2));
    EXPECT_EQ(pixel(15, 15), map(5));
    EXPECT_EQ(pixel(10, 24), map(3));
    EXPECT_EQ(pixel(29, 24), map(9));
    EXPECT_EQ(pixel(9, 10), 0);
    EXPECT_EQ(pixel(30, 24), 0);
    EXPECT_EQ(pixel(15, 25), 0);
    EXPECT_EQ(display_get_clip_wh(0).yy, HEIGHT);
}

TEST_F(stretch_test, top_row_alone_is_centred_vertically) {
    stretch_map_t patch = {{IMG_EMPTY, IMG_EMPTY, IMG_EMPTY},
                           {IMG_EMPTY, IMG_EMPTY, IMG_EMPTY},
                           {IMG_EMPTY, IMG_EMPTY, IMG_EMPTY}};
    patch[0][0] = piece(2, 4, 1);
    patch[1][0] = piece(2, 4, 2);
    patch[2][0] = piece(2, 4, 3);
    display_img_stretch(patch, scr_rect(0, 0, 10, 20));
    EXPECT_EQ(pixel(0, 7), 0);
    // The row is 4 high in an area of 20, so it starts at (20 - 4) / 2 = 8 and ends at row 11.
    EXPECT_EQ(pixel(0, 8), map(1));
    EXPECT_EQ(pixel(5, 11), map(2));
    EXPECT_EQ(pixel(9, 11), map(3));
    EXPECT_EQ(pixel(0, 12), 0);
    display_img_stretch_blend(patch, scr_rect(20, 0, 10, 20), BLEND_OUTLINE | TRANSPARENT50 | 0xFFFF);
    EXPECT_EQ(pixel(20, 7), 0);
    // The outline takes its colour from the flags and not from the pieces: 0xFFFF at half strength
    // over black gives 0x7BEF.
    EXPECT_EQ(pixel(20, 8), 0x7BEF);
}

TEST_F(stretch_test, aligned_images) {
    const image_id n = piece(4, 2, 0x7FFF, 5, 0);
    display_img_aligned(n, scr_rect(0, 0, 20, 10), ALIGN_LEFT | ALIGN_TOP, 0);
    EXPECT_EQ(pixel(5, 0), map(0x7FFF)); // the offset is not taken out
    EXPECT_EQ(pixel(4, 0), 0);
    clear_screen();
    display_img_aligned(n, scr_rect(0, 0, 20, 10), ALIGN_CENTER_H | ALIGN_CENTER_V, 0);
    // Centring takes the offset of 5 out: (20 - 4) / 2 = 8 is the first column and (10 - 2) / 2 =
    // 4 the first row.
    EXPECT_EQ(pixel(8, 4), map(0x7FFF));
    EXPECT_EQ(pixel(7, 4), 0);
    EXPECT_EQ(pixel(11, 5), map(0x7FFF));
    EXPECT_EQ(pixel(12, 5), 0);
    clear_screen();
    display_img_aligned(n, scr_rect(0, 0, 20, 10), ALIGN_RIGHT | ALIGN_BOTTOM, 0);
    EXPECT_EQ(pixel(19, 9), map(0x7FFF));
    EXPECT_EQ(pixel(16, 8), map(0x7FFF));
    EXPECT_EQ(pixel(15, 8), 0);
}

TEST_F(stretch_test, fit_to_width_picks_a_zoom_step) {
    const image_id n = piece(32, 8, 0x7FFF);
    display_fit_img_to_width(n, 3);
    // A target of 3 pixels leaves the image at its own width.
    EXPECT_EQ(display_get_image(n)->w, 32);
    display_fit_img_to_width(n, 24);
    // 32 * 3 / 4 = 24, and the height follows with 8 * 3 / 4 = 6.
    EXPECT_EQ(display_get_image(n)->w, 24);
    EXPECT_EQ(display_get_image(n)->h, 6);
    EXPECT_FALSE(display_get_image(n)->recode_flags & IMG_ZOOMABLE);
    EXPECT_EQ(get_zoom_factor(), 3);
    display_fit_img_to_width(IMG_EMPTY, 24);
}

TEST_F(stretch_test, fitting_again_to_the_same_width_keeps_the_drawn_copies) {
    // Drawn at its own size, zoomed up and zoomed down: each to 28 or 30 pixels.
    for (int w : {28, 20, 48}) {
        const image_id n = piece(w, 8, 0x7FFF);
        display_fit_img_to_width(n, 32);
        display_color_img(n, 0, 0, 0, false, false);
        const uint16 drawn = display_get_image(n)->player_flags;
        // Drawing must have cleared a stale bit first, or the comparison after the second fit
        // would hold even if that fit marked all copies stale again.
        EXPECT_NE(drawn, 0xFFFF) << w;
        display_fit_img_to_width(n, 32);
        EXPECT_EQ(display_get_image(n)->player_flags, drawn) << w;
        EXPECT_EQ(display_get_image(n)->w, w == 28 ? 28 : 30) << w;
    }
}

} // namespace
