#include <gtest/gtest.h>

#include "dataobj/environment.h"
#include "descriptor/ground_desc.h"
#include "descriptor/ground_desc_inputs.h"
#include "descriptor/ground_desc_world.h"
#include "descriptor/image.h"
#include "display/image_store.h"
#include "special_desc_fixture.h"

namespace {

class flat_world_t : public ground_world_t {
public:
    sint8 get_water_hgt(koord) const override { return 0; }
    sint16 get_snowline() const override { return 100; }
    uint8 get_climate(koord) const override { return 4; }
};

constexpr int W = 4;
// Values that tell the sources apart in the generated pixels.
constexpr uint16 LIGHT = 16 << 10 | 16 << 5 | 16; // keeps the texture's colour
constexpr uint16 REFERENCE = 0x0100;
constexpr uint16 climate_value(int c) {
    return uint16(0x0200 + c);
}
constexpr uint16 water_value(int stage) {
    return uint16(0x0300 + stage);
}
constexpr uint16 slope_mask_value(int list) {
    return uint16(0x0400 + list);
}
constexpr uint16 beach_mask_value(int list) {
    return uint16(0x0500 + list);
}

std::vector<std::vector<pak_node_t>> uniform_lists(int count, uint16 (*value)(int), int w = W) {
    std::vector<std::vector<pak_node_t>> lists;
    for (int i = 0; i < count; i++) lists.push_back({uniform_image(w, w, value(i))});
    return lists;
}

class ground_textures_test : public ::testing::Test {
protected:
    void SetUp() override {
        reset_special_grounds();
        ground_desc_t::image_offset = IMG_EMPTY;
        ground_desc_t::double_grounds = true;
        ground_desc_t::water_animation_stages = 1;
        env_t::pak_tile_height_step = 16;
    }
    void TearDown() override { reset_special_grounds(); }

    // Reads a complete set of special grounds; light maps for slopes 0..light_lists-1,
    // masks for lists 0..mask_lists-1 (beaches up to 11).
    void read_grounds(int light_lists, int mask_lists, int climate_width = W, int water_lists = 2,
                      int beach_lists = 12) {
        std::vector<std::vector<pak_node_t>> climate;
        climate.push_back({uniform_image(climate_width, climate_width, REFERENCE)});
        for (int c = 1; c <= 7; c++) climate.push_back({uniform_image(W, W, climate_value(c))});
        std::vector<std::vector<pak_node_t>> water;
        water.push_back({});
        for (int s = 0; s < 3; s++) water[0].push_back(uniform_image(W, W, water_value(s)));
        for (int i = 1; i < water_lists; i++) water.push_back({uniform_image(W, W, uint16(0x0600 + i))});
        std::vector<pak_node_t> nodes;
        nodes.push_back(ground_node("Outside", {{uniform_image(W, W, 0x0700)}}));
        nodes.push_back(ground_node("ClimateTexture", std::move(climate)));
        nodes.push_back(ground_node("LightTexture", uniform_lists(light_lists, [](int) { return LIGHT; })));
        nodes.push_back(ground_node("SlopeTrans", uniform_lists(mask_lists, slope_mask_value)));
        nodes.push_back(
            ground_node("ShoreTrans", uniform_lists(std::min(mask_lists, beach_lists), beach_mask_value)));
        nodes.push_back(ground_node("Water", std::move(water)));
        read_pak_nodes(std::move(nodes));
    }

    // The first pixel of a generated image.
    static uint16 first_pixel(image_id n) {
        const imd* record = display_get_image(n);
        return record && record->base_h > 0 ? record->base_data[2] : 0xFFFF;
    }
    static int width_of(image_id n) { return display_get_image(n)->base_w; }

    flat_world_t world;
};

TEST_F(ground_textures_test, single_height_pak_numbers_sixteen_slopes_and_registers_in_the_fixed_order) {
    read_grounds(15, 4);
    ground_desc_t::init_ground_textures(&world);
    EXPECT_FALSE(ground_desc_t::double_grounds);
    EXPECT_EQ(ground_desc_t::water_animation_stages, 3);

    const int numbered[] = {1, 3, 4, 9, 10, 12, 13, 27, 28, 30, 31, 33, 34, 36, 37, 39};
    uint16 expected[81];
    std::fill(expected, expected + 81, uint16(255));
    expected[0] = 0;
    for (int i = 0; i < 16; i++) expected[numbered[i]] = uint16(i + 1);
    expected[80] = 17;
    for (int s = 0; s <= 80; s++)
        EXPECT_EQ(ground_desc_t::doubleslope_to_imgnr[s], expected[s]) << "slope " << s;

    // Water: 17 slopes x 3 stages, then 8 sets of 17, then 16 slope alphas, then 17 x 15 pairs.
    const image_id water = ground_desc_t::water_image;
    EXPECT_EQ(water, ground_desc_t::image_offset);
    for (int c = 0; c < 8; c++) EXPECT_EQ(ground_desc_t::climate_image[c], water + 51 + 17 * c);
    EXPECT_EQ(ground_desc_t::alpha_image[1], water + 51 + 136);
    EXPECT_EQ(ground_desc_t::alpha_image[39], water + 51 + 136 + 15);
    EXPECT_EQ(ground_desc_t::alpha_image[2], IMG_EMPTY);
    EXPECT_EQ(ground_desc_t::alpha_corners_image[0], water + 51 + 136 + 16);
    EXPECT_EQ(ground_desc_t::alpha_water_image[0], water + 51 + 136 + 17);
    EXPECT_EQ(ground_desc_t::alpha_corners_image[2 * 15], IMG_EMPTY);
    EXPECT_EQ(get_image_count(), water + 51 + 136 + 16 + 17 * 30);

    // Slope 3 (number 2) at stage 1 shows stage 1's water; climates keep their texture colour.
    EXPECT_EQ(ground_desc_t::get_water_tile(3, 1), water + 2 * 3 + 1);
    EXPECT_EQ(first_pixel(ground_desc_t::get_water_tile(3, 1)), water_value(1));
    EXPECT_EQ(first_pixel(ground_desc_t::get_climate_tile(4, 3)), climate_value(4));
    EXPECT_EQ(first_pixel(ground_desc_t::get_snow_tile(0)), climate_value(7));
    // Slopes 33 and 34 have no light map here: single pixels.
    EXPECT_EQ(width_of(ground_desc_t::get_climate_tile(4, 33)), 1);
    EXPECT_EQ(width_of(ground_desc_t::get_climate_tile(4, 3)), W);
    // Corner set 14 takes the climate mask of slope 39 (list 1) and the beach mask of slope 1 (list 2).
    EXPECT_EQ(first_pixel(ground_desc_t::get_alpha_tile(0, 14)), slope_mask_value(1));
    EXPECT_EQ(first_pixel(ground_desc_t::get_beach_tile(0, 14)), beach_mask_value(2));
    // All corners: list 0 of both when the double-height masks are missing.
    EXPECT_EQ(first_pixel(ground_desc_t::get_alpha_tile(0, 15)), slope_mask_value(0));
    EXPECT_EQ(first_pixel(ground_desc_t::get_alpha_tile(10)), slope_mask_value(3));

    // A second run frees the first and registers the same numbers again.
    const image_id count = get_image_count();
    ground_desc_t::init_ground_textures(&world);
    EXPECT_EQ(ground_desc_t::water_image, water);
    EXPECT_EQ(get_image_count(), count);
}

TEST_F(ground_textures_test, double_height_pak_numbers_every_slope_but_the_all_up_ones) {
    read_grounds(81, 15);
    ground_desc_t::init_ground_textures(&world);
    EXPECT_TRUE(ground_desc_t::double_grounds);
    EXPECT_EQ(ground_desc_t::doubleslope_to_imgnr[2], 2);
    EXPECT_EQ(ground_desc_t::doubleslope_to_imgnr[40], 255);
    EXPECT_EQ(ground_desc_t::doubleslope_to_imgnr[79], 255);
    EXPECT_EQ(ground_desc_t::doubleslope_to_imgnr[80], 65);
    // Slope 5 uses list 8 (mirrored), all corners list 14 and the beach list 11.
    EXPECT_EQ(first_pixel(ground_desc_t::get_alpha_tile(5)), slope_mask_value(8));
    EXPECT_EQ(first_pixel(ground_desc_t::get_alpha_tile(0, 15)), slope_mask_value(14));
    EXPECT_EQ(first_pixel(ground_desc_t::get_beach_tile(0, 15)), beach_mask_value(11));
}

TEST_F(ground_textures_test, beaches_without_a_mask_stay_empty_and_missing_light_maps_give_single_pixels) {
    // Beach list 0 only: corner sets whose complement needs lists 1..3 get no beach picture.
    read_grounds(15, 4, W, 2, 1);
    ground_desc_t::init_ground_textures(&world);
    // Corner set 14: complement 1 (slope 1, list 2) -> none; set 12: complement 3 (slope 4, list 0).
    EXPECT_EQ(ground_desc_t::get_beach_tile(0, 14), IMG_EMPTY);
    EXPECT_EQ(first_pixel(ground_desc_t::get_beach_tile(0, 12)), beach_mask_value(0));
    // Slope 33 has no light map: its alpha pictures are single pixels.
    EXPECT_EQ(width_of(ground_desc_t::get_alpha_tile(33)), 1);
    EXPECT_EQ(width_of(ground_desc_t::get_alpha_tile(33, 12)), 1);
}

// A reload with the same pak set keeps the pictures and only takes the new world; a ground read
// again, another tile height step or pictures freed in the renderer build them anew.
TEST_F(ground_textures_test, use_rebuilds_only_when_the_inputs_changed) {
    flat_world_t other;
    auto run_use = [&](const ground_world_t* w) {
        testing::internal::CaptureStdout();
        ground_desc_t::use_ground_textures(w);
        return testing::internal::GetCapturedStdout().find("Calculating textures") != std::string::npos;
    };
    read_grounds(15, 4);
    EXPECT_TRUE(run_use(&world)) << "the first use builds";
    const image_id water = ground_desc_t::water_image;
    const image_id count = get_image_count();
    EXPECT_FALSE(run_use(&other));
    EXPECT_EQ(ground_desc_t::world, &other);
    EXPECT_EQ(ground_desc_t::water_image, water);
    EXPECT_EQ(get_image_count(), count);
    EXPECT_EQ(first_pixel(ground_desc_t::get_water_tile(3, 1)), water_value(1));

    // Another Water: its pixels reach the sea pictures.
    read_pak_nodes({ground_node("Water", {{uniform_image(W, W, 0x0910), uniform_image(W, W, 0x0911)},
                                          {uniform_image(W, W, 0x0912)}})});
    EXPECT_TRUE(run_use(&world));
    EXPECT_EQ(first_pixel(ground_desc_t::get_water_tile(3, 1)), 0x0911);
    EXPECT_FALSE(run_use(&world));

    env_t::pak_tile_height_step = 8;
    EXPECT_TRUE(run_use(&world));
    EXPECT_FALSE(run_use(&world));
    env_t::pak_tile_height_step = 16;
    EXPECT_TRUE(run_use(&world));

    display_free_all_images_above(ground_desc_t::image_offset);
    EXPECT_TRUE(run_use(&world));
    EXPECT_EQ(first_pixel(ground_desc_t::get_water_tile(3, 1)), 0x0911);
}

using ground_textures_death_test = ground_textures_test;

TEST_F(ground_textures_death_test, broken_preconditions_stop_with_the_ground_named) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            read_grounds(15, 4, W + 2);
            ground_desc_t::init_ground_textures(&world);
        },
        "ground ClimateTexture: image \\(0,0\\) is 6 wide, the Outside tile 4");
    EXPECT_DEATH(
        {
            read_grounds(15, 4, W, 1);
            ground_desc_t::init_ground_textures(&world);
        },
        "ground Water: needs an image \\(0,0\\) and at least 2 image lists, has 1 lists");
    EXPECT_DEATH(
        {
            read_grounds(81, 4);
            ground_desc_t::init_ground_textures(&world);
        },
        "lack double-height masks");
    EXPECT_DEATH(
        {
            read_grounds(15, 4);
            read_pak_nodes({ground_node(
                "SlopeTrans", {{image_writer_t::image_words(0, 0, 2, 1, uniform_rows(2, 1, 5), false)}})});
            ground_desc_t::init_ground_textures(&world);
        },
        "ground SlopeTrans: image \\(0,0\\) is not a square transition mask");
    EXPECT_DEATH(
        {
            read_grounds(15, 4);
            read_pak_nodes(
                {ground_node("Water", {{uniform_image(W, W, 0x0900)}, {}, {uniform_image(W, W, 0x0901)}})});
            ground_desc_t::init_ground_textures(&world);
        },
        "ground Water: the sea picture \\(1,0\\) of depth 1 is missing");
}

} // namespace
