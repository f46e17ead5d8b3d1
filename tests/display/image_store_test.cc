/*
 * Registers small generated images and checks the numbers, flags and offsets the store gives them.
 * Good images are numbered from 0 in order of registration, while a refused one gets IMG_EMPTY and
 * uses up no number. The exact counts and numbers expected here rely on each test starting with an
 * empty store.
 */
#include "display/image_store.h"

#include "descriptor/image.h"
#include "display/zoom.h"
#include "display_fixture.h"

namespace {

class image_store_test : public display_test {
protected:
    image_maker_t maker;
    static constexpr PIXVAL C = image_maker_t::CLEAR;
};

TEST_F(image_store_test, images_without_data_or_rows_are_refused) {
    // A good image takes number 0 first, so the count of 1 below shows that neither refused image
    // was added.
    maker.make(1, 1, {0x1234});
    image_t* no_rows = maker.make_raw(1, 0, {0, 0, 0});
    image_t* no_data = maker.make_raw(1, 1, {});
    no_data->len = 0;
    ::testing::internal::CaptureStderr();
    register_image(no_rows);
    register_image(no_data);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(no_rows->imageid, IMG_EMPTY);
    EXPECT_EQ(no_data->imageid, IMG_EMPTY);
    EXPECT_EQ(get_image_count(), 1u);
    EXPECT_NE(err.find("Warning: ignoring image 1 because of missing data"), std::string::npos);
}

TEST_F(image_store_test, malformed_rows_are_refused) {
    // A run longer than the row, a row past the data, a size that does not fit.
    image_t* long_run = maker.make_raw(2, 1, {0, 3, 1, 2, 3, 0});
    // The data describes a single row (skip 0, one pixel of value 5, end mark 0) while the height
    // asks for two.
    image_t* short_data = maker.make_raw(2, 2, {0, 1, 5, 0});
    image_t* huge = maker.make_raw(1, 1, {0, 1, 5, 0});
    // The row data is fine for one pixel; only the width is wrong, as 70000 is more than 16 bits
    // can hold.
    huge->w = 70000;
    for (image_t* i : {long_run, short_data, huge}) {
        register_image(i);
        EXPECT_EQ(i->imageid, IMG_EMPTY);
    }
    EXPECT_EQ(get_image_count(), 0u);
}

TEST_F(image_store_test, table_grows_and_numbers_stay_contiguous) {
    for (uint32 i = 0; i < 600; i++) {
        image_t* img = maker.make(1, 1, {PIXVAL(i)});
        ASSERT_EQ(img->imageid, i);
    }
    EXPECT_EQ(get_image_count(), 600u);
    // Number 510 itself is dropped too: 0 to 509 stay, and the next image gets 510 again.
    display_free_all_images_above(510);
    EXPECT_EQ(get_image_count(), 510u);
    EXPECT_EQ(maker.make(1, 1, {1})->imageid, 510u);
    // A limit above the count of 511 changes nothing.
    display_free_all_images_above(900);
    EXPECT_EQ(get_image_count(), 511u);
}

TEST_F(image_store_test, registration_records_flags_and_offsets) {
    // Only translucent player shades (colour index 3): translucent, but no player colours.
    image_t* shades = maker.make(2, 1, {PIXVAL(0x8020 + 3 * 31 + 10), C}, 3, -4, true);
    // The opposite case: 0x8003 is an opaque player shade, and the image is made not zoomable, so
    // that flag must be missing while the rezoom flag is still set.
    image_t* player = maker.make(2, 1, {0x8003, 0x1234}, 0, 0, false);
    const imd* a = display_get_image(shades->imageid);
    EXPECT_EQ(a->recode_flags, IMG_HAS_TRANSPARENCY | IMG_ZOOMABLE | IMG_NEEDS_REZOOM);
    EXPECT_EQ(a->player_flags, 0xFFFF);
    EXPECT_EQ(display_get_image(player->imageid)->recode_flags, IMG_HAS_PLAYER_COLOURS | IMG_NEEDS_REZOOM);

    // Offsets before any drawing: the base values, even while the world is zoomed.
    set_zoom_factor(6);
    sint16 x = 0, y = 0, w = 0, h = 0;
    display_get_image_offset(shades->imageid, &x, &y, &w, &h);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, -4);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 1);
    // Number 1000 was never registered. The preset 99 shows that the call leaves its outputs alone
    // then.
    x = 99;
    display_get_image_offset(1000, &x, &y, &w, &h);
    EXPECT_EQ(x, 99);
    int bx = 0, by = 0, bw = 0, bh = 0;
    display_get_base_image_offset(shades->imageid, &bx, &by, &bw, &bh);
    EXPECT_EQ(by, -4);
}

TEST_F(image_store_test, marking_an_image_marks_its_rectangle) {
    image_t* img = maker.make(20, 3, std::vector<PIXVAL>(60, 0x1234), 2, 1);
    // Two flushes clear the marks of the new buffer, so the checks below see only those made for
    // the image.
    display_flush_buffer();
    display_flush_buffer();
    // With offset (2, 1) the 20 x 3 image covers x 12 to 31 and y 11 to 13, which is tile columns
    // 0 and 1 of row 0. One pixel more in width would reach column 2.
    display_mark_img_dirty(img->imageid, 10, 10);
    EXPECT_TRUE(display_is_tile_dirty(0, 0));
    EXPECT_TRUE(display_is_tile_dirty(1, 0));
    EXPECT_FALSE(display_is_tile_dirty(2, 0));
    EXPECT_FALSE(display_is_tile_dirty(0, 1));
    display_mark_img_dirty(img->imageid, -100, -100);
    // An empty image has no rectangle; position (50, 30) would lie in tile (3, 1), which has to
    // stay clean.
    display_mark_img_dirty(IMG_EMPTY, 50, 30);
    EXPECT_FALSE(display_is_tile_dirty(3, 1));
}

} // namespace
