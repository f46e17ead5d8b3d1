/*
 * Checks what a zoom step does to stored images: their sizes and offsets, how pixels are merged or
 * doubled, and how the result is encoded. Step 0 doubles, step 6 halves and step 9 divides by
 * eight. Setting a step flags zoomable images and rezoom_img then rebuilds one of them, so
 * zoomed() makes both calls before it reads the pixels back.
 */
#include "display/zoom.h"

#include "descriptor/image.h"
#include "display/image_store.h"
#include "display/palette.h"
#include "display_fixture.h"

namespace {

constexpr PIXVAL C = image_maker_t::CLEAR;

class zoom_test : public display_test {
protected:
    image_maker_t maker;
    // Wide enough tiles for every step.
    void SetUp() override {
        display_test::SetUp();
        display_set_base_raster_width(64);
    }
    // Image n rebuilt at step z.
    std::vector<PIXVAL> zoomed(image_t* img, int z) {
        set_zoom_factor(z);
        rezoom_img(img->imageid);
        return image_maker_t::current_pixels(img->imageid);
    }
    const imd& rec(image_t* img) { return *display_get_image(img->imageid); }
};

TEST_F(zoom_test, steps_stop_at_the_ends_and_at_tiny_tiles) {
    set_zoom_factor(0);
    EXPECT_EQ(get_zoom_factor(), 0);
    EXPECT_FALSE(zoom_factor_up());
    set_zoom_factor(9);
    EXPECT_FALSE(zoom_factor_down());

    display_set_base_raster_width(32);
    set_zoom_factor(8);
    // The refused step still returns true; the unchanged factor is what shows the refusal. With a
    // base width of 64 the same step gives 8 pixels and is accepted.
    EXPECT_TRUE(zoom_factor_down()); // 4 pixels: refused
    EXPECT_EQ(get_zoom_factor(), 8);
    EXPECT_EQ(get_tile_raster_width(), 8);
    display_set_base_raster_width(64);
    EXPECT_TRUE(zoom_factor_down());
    EXPECT_EQ(get_zoom_factor(), 9);
    EXPECT_EQ(get_tile_raster_width(), 8);
    EXPECT_TRUE(zoom_factor_up());
    EXPECT_EQ(get_zoom_factor(), 8);
    // Out of range, so the step stays at 8 and is not clamped to the last one, 9.
    set_zoom_factor_safe(12);
    EXPECT_EQ(get_zoom_factor(), 8);
}

TEST_F(zoom_test, sizes_round_up_to_whole_blocks) {
    image_t* seven = maker.make(7, 2, std::vector<PIXVAL>(14, 0x1234));
    image_t* eight = maker.make(8, 8, std::vector<PIXVAL>(64, 0x1234));
    zoomed(seven, 6);
    EXPECT_EQ(rec(seven).w, 4);
    EXPECT_EQ(rec(seven).h, 1);
    set_zoom_factor(9);
    rezoom_img(seven->imageid);
    // At one eighth the 7 by 2 image has nothing left to draw, while the 8 by 8 image fills a
    // block and keeps one pixel.
    EXPECT_EQ(rec(seven).h, 0);
    EXPECT_EQ(zoomed(eight, 9), std::vector<PIXVAL>{0x1234});
    // Doubled offsets beyond 16 bits would wrap to the other side of the screen: not drawn.
    image_t* far = maker.make(2, 2, std::vector<PIXVAL>(4, 0x1234), 20000, -20000);
    zoomed(far, 0);
    EXPECT_EQ(rec(far).h, 0);
    zoomed(far, 6);
    EXPECT_EQ(rec(far).x, 10000);
    EXPECT_EQ(rec(far).y, -10000);
    EXPECT_EQ(rec(far).h, 1);

    // A step change flags zoomable images only; the neutral step draws the base data.
    image_t* fixed = maker.make(4, 4, std::vector<PIXVAL>(16, 0x1234), 0, 0, false);
    set_zoom_factor(6);
    // This image was last rebuilt at step 9, and steps 0 and 6 have been set since, so its flag is
    // still up.
    EXPECT_TRUE(rec(eight).recode_flags & IMG_NEEDS_REZOOM);
    rezoom_img(fixed->imageid);
    EXPECT_EQ(rec(fixed).w, 4);
    EXPECT_EQ(rec(fixed).zoom_data, nullptr);
    zoomed(eight, ZOOM_NEUTRAL);
    EXPECT_EQ(rec(eight).zoom_data, nullptr);
    EXPECT_EQ(rec(eight).w, 8);
    EXPECT_EQ(rec(eight).len, 8u * 11); // 0, 8, eight pixels, 0 per row
}

TEST_F(zoom_test, halving_combines_blocks) {
    const PIXVAL red = 0x7C00, blue = 0x001F, shade = 0x8003, light = 0x8012;
    struct case_t {
        std::vector<PIXVAL> block; // 2 x 2, row order
        PIXVAL expected;
    } cases[] = {
        {{C, red, C, C}, red},       {{red, C, C, blue}, 0x3C0F},
        {{red, shade, C, C}, shade}, {{C, light, shade, C}, light},
        {{C, C, C, C}, C},           {{0x73FE, C, C, C}, C}, // a colour equal to the clear marker disappears
    };
    // Two colours average per channel: 31 red and 31 blue halve to 15 each, 0x3C0F. Clear pixels
    // take no part, and the values above 0x8000 win over a plain colour unmixed.
    for (const case_t& c : cases) {
        image_t* img = maker.make(2, 2, c.block);
        EXPECT_EQ(zoomed(img, 6), std::vector<PIXVAL>{c.expected});
        set_zoom_factor(ZOOM_NEUTRAL);
    }
}

TEST_F(zoom_test, negative_offsets_shift_the_sampling_grid) {
    // Offset -5 at 1/2: x -2, remainder -1, so block X covers base columns 2X+1 and 2X+2.
    image_t* img = maker.make(4, 2, {1, 2, 3, 4, 1, 2, 3, 4}, -5, 0);
    const std::vector<PIXVAL> px = zoomed(img, 6);
    EXPECT_EQ(rec(img).x, -2);
    EXPECT_EQ(rec(img).w, 2);
    // Colours 2 and 3 in block 0 average to 2, rounded down; block 1 has 4 beside the margin.
    // Column 0 falls outside both blocks.
    EXPECT_EQ(px, (std::vector<PIXVAL>{2, 4})); // the margin column counts as transparent
    // Offset 5: remainder 1, block 0 covers the margin and column 0.
    image_t* right = maker.make(4, 2, {1, 2, 3, 4, 1, 2, 3, 4}, 5, 0);
    EXPECT_EQ(zoomed(right, 6), (std::vector<PIXVAL>{1, 2}));
}

TEST_F(zoom_test, doubling_keeps_lone_pixels_and_thickens_lines) {
    std::vector<PIXVAL> lone(25, C);
    lone[2 + 2 * 5] = 0x1234;
    image_t* img = maker.make(5, 5, lone);
    const std::vector<PIXVAL> px = zoomed(img, 0);
    ASSERT_EQ(px.size(), 100u);
    for (int y = 0; y < 10; y++) {
        // Plain doubling would turn pixel (2, 2) into the square from (4, 4) to (5, 5); without
        // neighbours it keeps just the last of these four.
        for (int x = 0; x < 10; x++)
            EXPECT_EQ(px[y * 10 + x], x == 5 && y == 5 ? 0x1234 : C) << x << "," << y;
    }

    std::vector<PIXVAL> line(25, C);
    for (int x = 0; x < 5; x++) line[x + 2 * 5] = 0x0421;
    image_t* img2 = maker.make(5, 5, line);
    const std::vector<PIXVAL> lp = zoomed(img2, 0);
    for (int y = 0; y < 10; y++) {
        int opaque = 0;
        for (int x = 0; x < 10; x++) opaque += lp[y * 10 + x] != C;
        EXPECT_EQ(opaque, y == 4 || y == 5 ? 10 : 0) << y;
    }
}

TEST_F(zoom_test, clear_rows_encode_as_a_gap) {
    std::vector<PIXVAL> px(16, C);
    px[0] = 0x1234;
    image_t* img = maker.make(4, 4, px);
    zoomed(img, 6);
    const imd& r = rec(img);
    ASSERT_NE(r.zoom_data, nullptr);
    const std::vector<PIXVAL> words(r.zoom_data, r.zoom_data + r.len);
    // Row 0 is gap 0, a run of 1, the pixel and a closing 0, with its clear tail left out; row 1
    // is gap 2, run 0 and a closing 0.
    EXPECT_EQ(words, (std::vector<PIXVAL>{0, 1, 0x1234, 0, 2, 0, 0}));
}

TEST_F(zoom_test, rezoom_frees_recoded_copies) {
    image_t* img = maker.make(2, 2, std::vector<PIXVAL>(4, 0x8001));
    zoomed(img, 6);
    recode_img(img->imageid, 3);
    EXPECT_NE(rec(img).data[3], nullptr);
    zoomed(img, 0);
    // The recoded copy was made at half size and would not match the doubled image, so it has to
    // go, and all 16 flag bits are set again.
    EXPECT_EQ(rec(img).data[3], nullptr);
    EXPECT_EQ(rec(img).player_flags, 0xFFFF);
    EXPECT_EQ(rec(img).w, 4);
}

} // namespace
