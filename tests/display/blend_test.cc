/*
 * Checks colour mixing at two levels: the row functions blend, outline and alpha are called on
 * single pixels, then whole images and boxes are drawn and read back from the frame buffer.
 * Expected values are 16-bit colours with 5, 6 and 5 bits, mostly mixed over black so that only
 * the source's share remains. Zoom and tile width are global, so the case that changes them puts
 * the current width back.
 */
#include "display/blend.h"

#include "descriptor/image.h"
#include "display/image_store.h"
#include "display/palette.h"
#include "display/zoom.h"
#include "display_fixture.h"

namespace {

constexpr PIXVAL C = image_maker_t::CLEAR;

class blend_test : public display_test {
protected:
    image_maker_t maker;
};

TEST_F(blend_test, blend_levels_of_white_over_black) {
    const PIXVAL white = 0xFFFF;
    struct case_t {
        int level;
        PIXVAL expected;
    } cases[] = {{1, 0x39E7}, {2, 0x7BEF}, {3, 0xADB5}};
    for (const case_t& c : cases) {
        PIXVAL d = 0;
        // Levels count from 1, the tables from 0. Each level adds a quarter: (0xFFFF >> 2) &
        // 0x39E7 is 0x39E7, half is 0x7BEF, and three quarters is 3 * 0x39E7 = 0xADB5.
        blend[c.level - 1](&d, &white, 0, 1);
        EXPECT_EQ(d, c.expected) << c.level;
        d = 0;
        // The colour comes in the third argument; the null source shows that outline never reads
        // image pixels.
        outline[c.level - 1](&d, nullptr, white, 1);
        EXPECT_EQ(d, c.expected) << c.level;
    }
}

TEST_F(blend_test, outline_ignores_the_image_colours) {
    const std::vector<PIXVAL> shape = {0x7C00, C, 0x7C00, 0x7C00};
    std::vector<PIXVAL> blue = shape;
    // Same holes, other colours: only the shape may influence the result.
    for (PIXVAL& p : blue) p = p == C ? C : 0x001F;
    image_t* a = maker.make(2, 2, shape);
    image_t* b = maker.make(2, 2, blue);
    clear_screen(0x1234);
    const uint32 value = get_system_color(0, 255, 0) | BLEND_OUTLINE | TRANSPARENT50;
    display_rezoomed_img_blend(a->imageid, 0, 0, 0, value, 0, 0, 0);
    display_rezoomed_img_blend(b->imageid, 10, 0, 0, value, 0, 0, 0);
    for (int y = 0; y < 2; y++) {
        for (int x = 0; x < 2; x++) EXPECT_EQ(pixel(x, y), pixel(10 + x, y));
    }
    EXPECT_EQ(pixel(1, 0), 0x1234);
    EXPECT_NE(pixel(0, 0), 0x1234);
    // Level 0 selects nothing.
    display_rezoomed_img_blend(a->imageid, 20, 0, 0, 0x1234, 0, 0, 0);
    EXPECT_EQ(pixel(20, 0), 0x1234);
}

TEST_F(blend_test, alpha_opacity_from_the_alpha_image) {
    // The flags choose which 5-bit fields of the mask pixel add up to the opacity. Blue 16 weighs
    // 17/32, so white over black gives 0x8430; green 20 plus blue 20 exceeds the range and counts
    // as full; red 20 is ignored when only blue is asked for.
    struct case_t {
        PIXVAL alpha_value;
        uint8 flags;
        PIXVAL expected; // white over black
    } cases[] = {
        {16, ALPHA_USE_BLUE, PIXVAL(((0xF81F * 17) >> 5 & 0xF81F) | ((0x07E0 * 17) >> 5 & 0x07E0))},
        {31, ALPHA_USE_BLUE, 0xFFFF},
        {0, ALPHA_USE_BLUE, 0},
        {20 << 5 | 20, ALPHA_USE_GREEN | ALPHA_USE_BLUE, 0xFFFF},
        {20 << 10, ALPHA_USE_BLUE, 0},
    };
    for (const case_t& c : cases) {
        const PIXVAL white = 0xFFFF, m = c.alpha_value;
        PIXVAL d = 0;
        alpha(&d, &white, &m, c.flags, 0, 1);
        EXPECT_EQ(d, c.expected) << c.alpha_value;
    }
}

TEST_F(blend_test, alpha_image_drawing_follows_the_runs) {
    // Two touching runs joined by 0x8000: the second continues right after the first.
    image_t* img = maker.make_raw(3, 1, {0, 1, 0x7FFF, 0x8000, 2, 0x7FFF, 0x7FFF, 0});
    // The mask has the same run layout as the image, so the two are walked in step. Its values 31,
    // 0, 31 let the outer pixels through and keep the middle one black.
    image_t* mask = maker.make_raw(3, 1, {0, 1, 31, 0x8000, 2, 0, 31, 0});
    register_image(img);
    register_image(mask);
    display_rezoomed_img_alpha(img->imageid, mask->imageid, ALPHA_USE_BLUE, 5, 5, 0, 0, 0, 0, 0);
    const PIXVAL white = rgbmap_day_night[0x7FFF];
    EXPECT_EQ(pixel(5, 5), white);
    EXPECT_EQ(pixel(6, 5), 0);
    EXPECT_EQ(pixel(7, 5), white);
    // A shorter alpha image would be read past its end: nothing is drawn.
    image_t* small = maker.make(1, 1, {31});
    display_rezoomed_img_alpha(img->imageid, small->imageid, ALPHA_USE_BLUE, 5, 10, 0, 0, 0, 0, 0);
    EXPECT_EQ(pixel(5, 10), 0);
}

TEST_F(blend_test, base_forms_draw_the_pak_version_with_player_colours) {
    image_t* img = maker.make(4, 4, std::vector<PIXVAL>(16, 0x8002));
    display_set_base_raster_width(32);
    set_zoom_factor(6);
    current_tile_raster_width = get_tile_raster_width();
    clear_screen(0);
    display_base_img_blend(img->imageid, 0, 0, 2, TRANSPARENT50, 0, 0, 0);
    const PIXVAL shade = rgbmap_all_day[0x8002];
    EXPECT_EQ(shade, specialcolormap_all_day[player_offsets[2][0] + 2]);
    // Half of the shade over black. The mask 0x7BEF drops the bits that the shift moves from one
    // colour field into the next.
    EXPECT_EQ(pixel(3, 3), PIXVAL((shade >> 1) & 0x7BEF));
    EXPECT_EQ(pixel(4, 3), 0);
    image_t* mask = maker.make(4, 4, std::vector<PIXVAL>(16, 31));
    display_base_img_alpha(img->imageid, mask->imageid, ALPHA_USE_BLUE, 10, 0, 2, 0, 0, 0, 0);
    EXPECT_EQ(pixel(13, 3), shade);
    current_tile_raster_width = base_tile_raster_width;
}

TEST_F(blend_test, box_fill_is_cut_to_the_limits) {
    display_flush_buffer();
    display_flush_buffer();
    display_fb_internal(-30, 0, 20, 10, 0x1234, true, 0, 100, 0, 50);
    EXPECT_FALSE(display_is_tile_dirty(0, 0));
    // The box spans x 5 to 24 and y 5 to 14; the limits 10 to 100 and 0 to 12 leave x 10 to 24 and
    // y 5 to 11, as upper limits are exclusive.
    display_fb_internal(5, 5, 20, 10, 0x1234, true, 10, 100, 0, 12);
    EXPECT_EQ(pixel(9, 5), 0);
    EXPECT_EQ(pixel(10, 5), 0x1234);
    EXPECT_EQ(pixel(24, 11), 0x1234);
    EXPECT_EQ(pixel(24, 12), 0);
    EXPECT_EQ(pixel(25, 11), 0);
    EXPECT_TRUE(display_is_tile_dirty(0, 0));
    display_fb_internal(40, 40, 10, 10, 0x4321, 0, 100, 0, 50);
    EXPECT_EQ(pixel(45, 45), 0x4321);
    EXPECT_FALSE(display_is_tile_dirty(2, 2));
    // The unlimited size must end at the limits, with (99, 49) as the last pixel. If adding 60 to
    // it wrapped round to a negative edge, the box would vanish.
    display_fb_internal(60, 45, scr_size::inf.w, scr_size::inf.h, 0x5555, 0, 100, 0, 50);
    EXPECT_EQ(pixel(60, 45), 0x5555);
    EXPECT_EQ(pixel(99, 49), 0x5555);
    EXPECT_EQ(pixel(100, 49), 0);
}

} // namespace
