#include "descriptor/ground_desc_tiles.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "descriptor/image.h"

namespace {

std::unique_ptr<image_t> make(sint32 x, sint32 y, sint32 w, sint32 h, const std::vector<uint16>& words) {
    std::unique_ptr<image_t> image(new image_t());
    image->x = x;
    image->y = y;
    image->w = w;
    image->h = h;
    image->alloc(words.size());
    std::copy(words.begin(), words.end(), image->data);
    return image;
}

std::vector<uint16> words_of(const image_t* image) {
    return std::vector<uint16>(image->data, image->data + image->len);
}

constexpr uint16 rgb(int r, int g, int b) {
    return uint16(r << 10 | g << 5 | b);
}

TEST(ground_tiles, textured_tile_scales_each_channel_by_the_light_over_sixteen) {
    // Light row at y 1 reads texture row 1; channels 8 x 20 -> 10, 31 x 31 -> 31, 16 keeps.
    auto light = make(0, 1, 2, 1, {1, 1, rgb(8, 16, 31), 0});
    auto texture = make(0, 0, 3, 2, {0, 3, 1, 2, 3, 0, 0, 3, rgb(1, 1, 1), rgb(20, 7, 31) | 0x8000, 5, 0});
    std::unique_ptr<image_t> tile(ground_tiles::textured_tile(light.get(), texture.get()));
    EXPECT_EQ(words_of(tile.get()), (std::vector<uint16>{1, 1, rgb(10, 7, 31), 0}));
    EXPECT_EQ(tile->imageid, IMG_EMPTY);
}

TEST(ground_tiles, light_maps_reaching_outside_the_texture_read_its_border) {
    // Row 5 of a 2-row texture reads row 1; column 3 of a 2-wide one reads column 1.
    auto light = make(0, 5, 4, 1, {3, 1, rgb(16, 16, 16), 0});
    auto texture = make(0, 0, 2, 2, {0, 2, 1, 2, 0, 0, 2, 3, rgb(4, 5, 6), 0});
    std::unique_ptr<image_t> tile(ground_tiles::textured_tile(light.get(), texture.get()));
    EXPECT_EQ(tile->data[2], rgb(4, 5, 6));
}

TEST(ground_tiles, water_tile_takes_the_texture_where_the_light_map_is_not_zero) {
    auto light = make(0, 0, 2, 1, {0, 2, 0, 7, 0});
    auto texture = make(0, 0, 2, 1, {0, 2, 0x1111, 0x2222, 0});
    std::unique_ptr<image_t> tile(ground_tiles::water_tile(light.get(), texture.get()));
    EXPECT_EQ(words_of(tile.get()), (std::vector<uint16>{0, 2, 0, 0x2222, 0}));
}

TEST(ground_tiles, texture_from_tile_repeats_the_pixel_at_the_diamond_neighbours_inside_the_square) {
    // Reference 4 x 4: W/2 = 2, W/4 = 1. A pixel at (1, 0) also lands at (3, 1); (-1, 1) and the
    // rows above are outside.
    auto reference = make(0, 0, 4, 4, std::vector<uint16>{0, 4, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0,
                                                          0, 4, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0});
    auto tile = make(1, 0, 2, 1, {0, 1, 0x0ABC, 0});
    std::unique_ptr<image_t> tex(ground_tiles::texture_from_tile(tile.get(), reference.get()));
    std::vector<uint16> expected = words_of(reference.get());
    expected[0 * 7 + 2 + 1] = 0x0ABC;
    expected[1 * 7 + 2 + 3] = 0x0ABC;
    EXPECT_EQ(words_of(tex.get()), expected);
}

TEST(ground_tiles, alpha_tile_of_a_flat_tile_maps_its_diamond_onto_the_mask_square) {
    // W 4, height step 16: one level is 1 pixel; flat corners se 4, nw 2, ne 3, sw 3, middle 3.
    // Mask 2 x 2: a b / c d, with bit 15 of d cleared on output.
    const uint16 a = 0x0001, b = 0x0002, c = 0x0003, d = 0x8004;
    auto mask = make(0, 0, 2, 2, {0, 2, a, b, 0, 0, 2, c, d, 0});
    auto light = make(0, 2, 4, 3, {0, 4, 9, 9, 9, 9, 0, //
                                   0, 4, 9, 9, 9, 9, 0, //
                                   0, 4, 9, 9, 9, 9, 0});
    std::unique_ptr<image_t> tile(ground_tiles::alpha_tile(light.get(), slope_t::flat, mask.get(), 16));
    const uint16 dd = d & 0x7FFF;
    EXPECT_EQ(words_of(tile.get()), (std::vector<uint16>{0, 4, a, b, b,  dd, 0, //
                                                         0, 4, a, a, dd, dd, 0, //
                                                         0, 4, a, c, c,  dd, 0}));
}

TEST(ground_tiles, alpha_tile_of_a_raised_north_west_corner_pulls_the_back_rows_towards_it) {
    // W 8, one level 2 pixels; slope 27: nw 2, se 8, ne 6, sw 6, middle 5. Row y 5 lies behind
    // the back line (y 6) left of the middle and on it right of the middle. Mask value = row * 16 + col.
    std::vector<uint16> mask_words;
    for (int r = 0; r < 8; r++) {
        mask_words.push_back(0);
        mask_words.push_back(8);
        for (int c = 0; c < 8; c++) mask_words.push_back(uint16(r * 16 + c));
        mask_words.push_back(0);
    }
    auto mask = make(0, 0, 8, 8, mask_words);
    auto light = make(0, 5, 8, 1, {0, 8, 1, 1, 1, 1, 1, 1, 1, 1, 0});
    std::unique_ptr<image_t> tile(ground_tiles::alpha_tile(light.get(), slope_t::northwest, mask.get(), 16));
    EXPECT_EQ(words_of(tile.get()),
              (std::vector<uint16>{0, 8, 0x00, 0x02, 0x13, 0x24, 0x44, 0x55, 0x66, 0x77, 0}));
}

TEST(ground_tiles, shape_checks_refuse_what_the_builders_cannot_index) {
    auto square = make(0, 0, 2, 2, {0, 2, 1, 1, 0, 0, 2, 1, 1, 0});
    auto offset = make(1, 0, 2, 2, {0, 2, 1, 1, 0, 0, 2, 1, 1, 0});
    auto short_data = make(0, 0, 2, 2, {0, 2, 1, 1, 0});
    auto runs = make(0, 0, 2, 2, {1, 1, 1, 0, 0, 2, 1, 1, 0, 0});
    auto wide = make(0, 0, 3, 2, {0, 3, 1, 1, 1, 0, 0, 3, 1, 1, 1, 0});
    EXPECT_TRUE(ground_tiles::is_square_mask(square.get()));
    EXPECT_FALSE(ground_tiles::is_square_mask(offset.get()));
    EXPECT_FALSE(ground_tiles::is_square_mask(short_data.get()));
    EXPECT_FALSE(ground_tiles::is_square_mask(runs.get()));
    EXPECT_FALSE(ground_tiles::is_square_mask(wide.get()));
    EXPECT_FALSE(ground_tiles::is_square_mask(nullptr));
    // Reference squares: x 0 and w = y + h.
    auto reference = make(0, 1, 3, 2, {0, 3, 1, 1, 1, 0, 0, 3, 1, 1, 1, 0});
    EXPECT_TRUE(ground_tiles::is_reference_square(reference.get()));
    EXPECT_FALSE(ground_tiles::is_reference_square(wide.get()));
    EXPECT_TRUE(ground_tiles::has_valid_rows(runs.get()));
    EXPECT_FALSE(ground_tiles::has_valid_rows(short_data.get()));
}

} // namespace
