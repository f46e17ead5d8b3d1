/*
 * Checks that the colour tables follow the night level and the player colour schemes, and that
 * images recoded through them go stale when a table changes. A test recodes a one-row image for a
 * player slot, which clears that slot's bit in player_flags. It then changes the level or a scheme
 * and looks for 0xFFFF in the flags and for dirty tiles.
 */
#include "display/palette.h"

#include <cstring>

#include "descriptor/image.h"
#include "display/blit.h"
#include "display/image_store.h"
#include "display_fixture.h"

namespace {

class palette_test : public display_test {
protected:
    image_maker_t maker;
    // Call this after the image is recoded and before the change under test, so that a tile found
    // dirty afterwards comes from that change.
    void clean_tiles() {
        display_flush_buffer();
        display_flush_buffer();
    }
};

TEST_F(palette_test, day_level_maps_equal_the_all_day_maps) {
    EXPECT_EQ(display_get_night_shift(), 0);
    EXPECT_EQ(memcmp(rgbmap_day_night, rgbmap_all_day, sizeof(rgbmap_all_day)), 0);
    EXPECT_EQ(rgbmap_all_day[0x7FFF], get_system_color(248, 248, 248));
    // Slot 0's first shade is palette colour 0 (0x244B67).
    EXPECT_EQ(rgbmap_all_day[0x8000], get_system_color(0x24, 0x4B, 0x67));
    EXPECT_EQ(rgbmap_all_day[0x8008], get_system_color(0x7B, 0x58, 0x03));
    EXPECT_EQ(specialcolormap_all_day[224], get_system_color(87, 101, 111));
    EXPECT_EQ(specialcolormap_all_day[240], 0);
}

TEST_F(palette_test, night_levels_darken_colours_and_turn_lights) {
    display_day_night_shift(1);
    // Read as 5-6-5, 0xBDD9 is red 23, green 46 and blue 25, so white at level 1 keeps more of its
    // blue than of its red and green.
    EXPECT_EQ(rgbmap_day_night[0x7FFF], 0xBDD9);
    EXPECT_EQ(rgbmap_day_night[0x8011], get_system_color(127, 165, 233));
    EXPECT_EQ(rgbmap_all_day[0x7FFF], get_system_color(248, 248, 248)); // never tinted
    display_day_night_shift(2);
    EXPECT_EQ(rgbmap_day_night[0x7C00], get_system_color(139, 0, 0));
    EXPECT_EQ(rgbmap_day_night[0x001F], get_system_color(0, 0, 170));
    display_day_night_shift(7);
    EXPECT_EQ(rgbmap_day_night[0x8010], get_system_color(211, 195, 128));
}

TEST_F(palette_test, night_change_marks_screen_and_copies) {
    image_t* img = maker.make(1, 1, {0x1234});
    recode_img(img->imageid, 0);
    EXPECT_EQ(display_get_image(img->imageid)->player_flags & 1, 0);
    clean_tiles();
    // The level is already 0, so this call must leave the tiles clean.
    display_day_night_shift(0);
    EXPECT_FALSE(display_is_tile_dirty(0, 0));
    display_day_night_shift(3);
    EXPECT_TRUE(display_is_tile_dirty(5, 2));
    // A bit is set for all 16 slots, not just for slot 0, which was recoded above.
    EXPECT_EQ(display_get_image(img->imageid)->player_flags, 0xFFFF);
}

TEST_F(palette_test, colour_scheme_changes) {
    image_t* img = maker.make(1, 1, {0x8000});
    recode_img(img->imageid, 0);
    clean_tiles();
    // Unchanged colours: nothing happens.
    display_set_player_color_scheme(5, 40, 64);
    EXPECT_FALSE(display_is_tile_dirty(0, 0));
    EXPECT_EQ(display_get_image(img->imageid)->player_flags & 1, 0);
    // A slot that neither map holds: copies stale and screen dirty, maps untouched.
    display_set_player_color_scheme(5, 80, 96);
    EXPECT_TRUE(display_is_tile_dirty(0, 0));
    EXPECT_EQ(display_get_image(img->imageid)->player_flags, 0xFFFF);
    // The tables still hold slot 0, whose shade 0 is palette colour 0, although slot 5 has new
    // colours.
    EXPECT_EQ(rgbmap_all_day[0x8000], specialcolormap_all_day[0]);
    activate_player_color(5, false);
    EXPECT_EQ(rgbmap_all_day[0x8000], specialcolormap_all_day[80]);
    EXPECT_EQ(rgbmap_current, rgbmap_all_day);
    // The slot the maps hold: rebuilt at once.
    display_set_player_color_scheme(0, 16, 24);
    activate_player_color(0, true);
    EXPECT_EQ(rgbmap_day_night[0x8000], specialcolormap_day_night[16]);
    EXPECT_EQ(rgbmap_current, rgbmap_day_night);
}

TEST_F(palette_test, recoding_maps_plain_runs_and_rebuilds_translucent_shades) {
    // A translucent pixel is 0x8020 + colour * 31 + a remainder below 31. Colour 3 is a player
    // shade, while colour 20 lies past the 16 player shades and must come through recoding
    // unchanged.
    const PIXVAL shade3 = PIXVAL(0x8020 + 3 * 31 + 19);
    const PIXVAL light = PIXVAL(0x8020 + 20 * 31 + 5);
    image_t* img = maker.make(4, 1, {0x8002, 0x7FFF, shade3, light});
    // Slot 1's first ramp starts at 212, so its shade 3 is palette colour 215, white.
    display_set_player_color_scheme(1, 212, 32);
    recode_img(img->imageid, 1);
    const imd* rec = display_get_image(img->imageid);
    const PIXVAL* d = rec->data[1];
    ASSERT_NE(d, nullptr);
    // clear 0, plain run of 2, 0x8000, translucent run of 2, 0
    EXPECT_EQ(d[0], 0);
    EXPECT_EQ(d[1], 2);
    EXPECT_EQ(d[2], specialcolormap_day_night[214]);
    EXPECT_EQ(d[3], rgbmap_day_night[0x7FFF]);
    EXPECT_EQ(d[4], 0x8000);
    // This is a run header, 0x8000 plus the count 2, and not the player shade 0x8002 of the source
    // image.
    EXPECT_EQ(d[5], 0x8002);
    // The player shade became a fixed colour: 0x8020 + (31 + 1023) * 31 + 19 = 0xFFD5, where 1023
    // is white and the remainder 19 is kept.
    EXPECT_EQ(d[6], 0xFFD5);
    EXPECT_EQ(d[7], light);
    EXPECT_EQ(d[8], 0);
    EXPECT_EQ(rec->player_flags & 2, 0);
}

} // namespace
