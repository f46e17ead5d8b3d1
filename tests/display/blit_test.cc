/*
 * Checks how images reach the frame buffer: offsets, clipping by rectangle and by lines,
 * translucent pixels, player colours, day and night tables, and zoom. Cases build small images
 * with the maker, draw them through display_img_aux, which uses stored copies, or
 * display_color_img, which can also map colours on the fly, and then read pixels or count them
 * over the whole buffer. Clip, light level and tile width are global state, so they are set before
 * the draw that depends on them.
 */
#include "display/blit.h"

#include "descriptor/image.h"
#include "display/blend.h"
#include "display/image_store.h"
#include "display/palette.h"
#include "display/zoom.h"
#include "display_fixture.h"

namespace {

constexpr PIXVAL C = image_maker_t::CLEAR;

class blit_test : public display_test {
protected:
    image_maker_t maker;
    // A single flush is not relied on to clear the marks of earlier drawing; both must come before
    // the draw whose marks are checked.
    void clean_tiles() {
        display_flush_buffer();
        display_flush_buffer();
    }
    // A w x h block of one colour.
    image_t* block(int w, int h, PIXVAL colour, int x = 0, int y = 0) {
        return maker.make(w, h, std::vector<PIXVAL>(size_t(w * h), colour), x, y);
    }
    // Counts along the full row length, so pixels written beyond the clip are found too. Counting
    // 0 and comparing with the buffer size tells how many pixels were painted in total.
    int count_pixels(PIXVAL v) {
        int n = 0;
        for (int y = 0; y < HEIGHT; y++) {
            for (int x = 0; x < fake_platform_t::row_length; x++) n += pixel(x, y) == v;
        }
        return n;
    }
};

TEST_F(blit_test, draws_mapped_pixels_at_offsets) {
    image_t* img = maker.make(3, 2, {0x7C00, C, 0x001F, C, 0x03E0, C}, 2, 1);
    display_img_aux(img->imageid, 10, 10, 0, 0, 0, 0);
    // The image's own offset (2, 1) is added to the position (10, 10), so its first pixel lands on
    // (12, 11).
    EXPECT_EQ(pixel(12, 11), rgbmap_day_night[0x7C00]);
    EXPECT_EQ(pixel(13, 11), 0);
    EXPECT_EQ(pixel(14, 11), rgbmap_day_night[0x001F]);
    EXPECT_EQ(pixel(13, 12), rgbmap_day_night[0x03E0]);
    EXPECT_EQ(count_pixels(0), int(fake_platform_t::buffer.size()) - 3);
    // Unknown numbers draw nothing.
    display_img_aux(IMG_EMPTY, 0, 0, 0, 0, 1, 0);
    display_color_img(12345, 0, 0, 0, 0, 1, 0);
    EXPECT_EQ(count_pixels(0), int(fake_platform_t::buffer.size()) - 3);
}

TEST_F(blit_test, image_without_width_draws_and_marks_nothing) {
    // Two rows, each a skip, a run of length 0 and the end word. The second skips 5 pixels, which
    // must not count as drawing either.
    image_t* img = maker.make_raw(0, 2, {0, 0, 0, 5, 0, 0});
    register_image(img);
    ASSERT_NE(img->imageid, IMG_EMPTY);
    clean_tiles();
    display_img_aux(img->imageid, 0, 0, 0, 0, 1, 0);
    display_color_img(img->imageid, 0, 0, 0, 0, 1, 0);
    display_rezoomed_img_blend(img->imageid, 0, 0, 0, TRANSPARENT50, 0, 1, 0);
    EXPECT_FALSE(display_is_tile_dirty(0, 0));
    EXPECT_EQ(count_pixels(0), int(fake_platform_t::buffer.size()));
}

TEST_F(blit_test, horizontal_clipping_and_marking) {
    image_t* img = block(16, 4, 0x7FFF);
    const PIXVAL white = rgbmap_day_night[0x7FFF];
    display_set_clip_wh(16, 0, 16, 50, 0, false);
    clean_tiles();
    // Exactly filling the clip horizontally: unclipped path.
    display_img_aux(img->imageid, 16, 0, 0, 0, 1, 0);
    EXPECT_EQ(count_pixels(white), 64);
    EXPECT_TRUE(display_is_tile_dirty(1, 0));
    // One pixel further left: cut at the clip edge, marked only inside it.
    clear_screen();
    clean_tiles();
    display_img_aux(img->imageid, 15, 20, 0, 0, 1, 0);
    // The clip covers x 16 to 31 and the image starts at 15: one of its 16 columns is lost,
    // leaving 15 * 4 = 60 pixels.
    EXPECT_EQ(count_pixels(white), 60);
    EXPECT_EQ(pixel(15, 20), 0);
    EXPECT_EQ(pixel(16, 20), white);
    EXPECT_FALSE(display_is_tile_dirty(0, 1));
    EXPECT_TRUE(display_is_tile_dirty(1, 1));
    // Wholly right of it: nothing drawn or marked.
    clear_screen();
    clean_tiles();
    display_img_aux(img->imageid, 40, 0, 0, 0, 1, 0);
    EXPECT_EQ(count_pixels(white), 0);
    EXPECT_FALSE(display_is_tile_dirty(2, 0));
}

TEST_F(blit_test, vertical_clipping_skips_rows) {
    std::vector<PIXVAL> px;
    // Each row carries its own number as colour and has a hole in the middle, so it is stored as
    // two runs. Rows above the clip have to be stepped over run by run, and a wrong step would
    // show as a wrong colour.
    for (int y = 0; y < 8; y++) px.insert(px.end(), {PIXVAL(y + 1), C, PIXVAL(y + 1)});
    image_t* img = maker.make(3, 8, px);
    display_set_clip_wh(0, 10, 100, 4, 0, false);
    display_day_night_shift(0);
    display_img_aux(img->imageid, 0, 7, 0, 0, 0, 0);
    EXPECT_EQ(pixel(0, 9), 0);
    // Row 0 would land on y 7, so the clip from 10 to 13 shows rows 3 to 6, with colours 4 to 7.
    // At two pixels a row that makes the 8 painted pixels counted below.
    EXPECT_EQ(pixel(0, 10), rgbmap_day_night[4]);
    EXPECT_EQ(pixel(2, 13), rgbmap_day_night[7]);
    EXPECT_EQ(pixel(0, 14), 0);
    display_img_aux(img->imageid, 0, -20, 0, 0, 0, 0);
    display_img_aux(img->imageid, 0, 40, 0, 0, 0, 0);
    EXPECT_EQ(count_pixels(0), int(fake_platform_t::buffer.size()) - 8);
}

TEST_F(blit_test, translucent_pixels_compose_over_the_screen) {
    const PIXVAL white = get_system_color(255, 255, 255);
    // Packed colour 0 (black) at opacity 16 over white: exact halves of quarters.
    image_t* half = maker.make(1, 1, {PIXVAL(0x8020 + 31 * 31 + 15)});
    // Opacity 15: the per-field formula.
    image_t* fifteen = maker.make(1, 1, {PIXVAL(0x8020 + 31 * 31 + 14)});
    clear_screen(white);
    display_img_aux(half->imageid, 0, 0, 0, 0, 0, 0);
    display_img_aux(fifteen->imageid, 1, 0, 0, 0, 0, 0);
    // Opacity 16 of 32 keeps half the background, built from two masked quarters: for white 2 *
    // 0x39E7 = 0x73CE, not the 0x7BEF of a direct halving.
    EXPECT_EQ(pixel(0, 0), 2 * ((white >> 2) & 0x39E7));
    // The shift rounds a negative product down: -31 * 15 = -465 becomes -15, so red and blue are
    // 16; green goes from -945 to -30 and ends at 33.
    const int r = 31 + ((0 - 31) * 15 >> 5), g = 63 + ((0 - 63) * 15 >> 5);
    EXPECT_EQ(pixel(1, 0), PIXVAL(r << 11 | g << 5 | r));
    EXPECT_EQ(display_compose_translucent(PIXVAL(0x8020 + 31 * 31 + 7), 0),
              2 * transparent_map_day_night[31]);
}

TEST_F(blit_test, malformed_translucent_run_is_mapped_as_plain) {
    // A translucent run whose first pixel is a plain colour.
    image_t* img = maker.make_raw(2, 1, {0, 0x8002, 0x7C00, 0x1234, 0});
    register_image(img);
    ASSERT_NE(img->imageid, IMG_EMPTY);
    display_day_night_shift(2);
    display_color_img(img->imageid, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(pixel(0, 0), rgbmap_all_day[0x7C00]);
    EXPECT_EQ(pixel(1, 0), rgbmap_all_day[0x1234]);
}

TEST_F(blit_test, polygon_lines_cut_image_rows) {
    image_t* img = block(20, 20, 0x7FFF);
    const PIXVAL white = rgbmap_day_night[0x7FFF];
    clear_all_poly_clip(0);
    add_poly_clip(0, 10, 30, 10, 1, 0); // hides every row below 10
    add_poly_clip(10, 0, 10, 20, 1, 0); // cuts left of x 11
    display_img_aux(img->imageid, 0, 0, 0, 0, 0, 0);
    // Row 10 and the rows above it stay, 11 in all, and of the 20 columns those from x 11 to 19,
    // which is 9.
    EXPECT_EQ(count_pixels(white), 11 * 9);
    EXPECT_EQ(pixel(11, 10), white);
    EXPECT_EQ(pixel(10, 10), 0);
    EXPECT_EQ(pixel(11, 11), 0);
    // The on-the-fly path honours them too.
    clear_screen();
    display_day_night_shift(1);
    display_color_img(img->imageid, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(count_pixels(rgbmap_all_day[0x7FFF]), 11 * 9);
    // The lines belong to the shared clip context 0 and would cut later drawing there.
    clear_all_poly_clip(0);
}

TEST_F(blit_test, player_copies_are_made_by_display_color_img) {
    image_t* img = maker.make(1, 1, {0x8005});
    ::testing::internal::CaptureStdout();
    // display_img_aux makes no copy for player 3: with none stored it prints the message and
    // leaves the screen alone.
    display_img_aux(img->imageid, 0, 0, 3, 0, 0, 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "CImg[3] " + std::to_string(img->imageid) + " failed!\n");
    EXPECT_EQ(pixel(0, 0), 0);
    rezoom_img(img->imageid);
    display_color_img(img->imageid, 0, 0, 3, 0, 0, 0);
    // 0x8005 is entry 5 of the player's own colour range, hence the offset of player 3 plus 5.
    EXPECT_EQ(pixel(0, 0), specialcolormap_day_night[player_offsets[3][0] + 5]);
    // An image without player colours always uses slot 0's copy.
    image_t* plain = maker.make(1, 1, {0x1234});
    display_color_img(plain->imageid, 1, 0, 3, 0, 0, 0);
    EXPECT_EQ(display_get_image(plain->imageid)->data[3], nullptr);
}

TEST_F(blit_test, untinted_drawing_at_night_keeps_day_colours_and_copies) {
    image_t* img = maker.make(1, 1, {0x7FFF});
    display_day_night_shift(3);
    display_color_img(img->imageid, 0, 0, 0, 1, 0, 0);
    EXPECT_EQ(pixel(0, 0), rgbmap_day_night[0x7FFF]);
    // Read after the first draw, which may itself make a copy. The untinted draw that follows must
    // neither add one nor drop one.
    const uint16 flags = display_get_image(img->imageid)->player_flags;
    display_color_img(img->imageid, 1, 0, 0, 0, 0, 0);
    EXPECT_EQ(pixel(1, 0), rgbmap_all_day[0x7FFF]);
    // Guards the two checks above: if both tables held the same white at this light level, they
    // would prove nothing.
    EXPECT_NE(pixel(0, 0), pixel(1, 0));
    EXPECT_EQ(display_get_image(img->imageid)->player_flags, flags);
}

TEST_F(blit_test, base_img_draws_the_unzoomed_version) {
    image_t* img = block(4, 4, 0x7FFF);
    display_set_base_raster_width(32);
    set_zoom_factor(6);
    current_tile_raster_width = get_tile_raster_width();
    display_base_img(img->imageid, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(count_pixels(rgbmap_all_day[0x7FFF]), 16);
    clear_screen();
    display_img_aux(img->imageid, 0, 0, 0, 0, 0, 0);
    // At this zoom the 4 x 4 image shrinks to 2 x 2, so the ordinary call paints 4 pixels where
    // the base form painted 16.
    EXPECT_EQ(count_pixels(rgbmap_day_night[0x7FFF]), 4);
    current_tile_raster_width = base_tile_raster_width;
}

} // namespace
