/*
 * Checks how ground nodes read from pak data fill the static members of ground_desc_t, and how its
 * lookups turn height, slope and climate into an image number. Loading tests pass built nodes to
 * read_pak_nodes and then inspect the slots and counters. Lookup tests write climate_image and
 * doubleslope_to_imgnr by hand, so they need no generated textures. That state is static and
 * outlives a test, so the fixture resets the special grounds before and after each one. Failures
 * are observed through caught fatal messages or captured log text.
 */
#include "descriptor/ground_desc.h"

#include <gtest/gtest.h>

#include "dataobj/environment.h"
#include "descriptor/ground_desc_inputs.h"
#include "descriptor/ground_desc_world.h"
#include "descriptor/reader/ground_reader.h"
#include "display/jorgraph.h"
#include "special_desc_fixture.h"
#include "utils/log_capture.h"

namespace {

// A world of one water height, snow line and climate everywhere.
class fake_world_t : public ground_world_t {
public:
    // Plain public fields, so a test can change the world between two lookups; the getters ignore
    // the position they are given.
    sint8 water = 0;
    sint16 snowline = 10;
    uint8 climate = 4;
    sint8 get_water_hgt(koord) const override { return water; }
    sint16 get_snowline() const override { return snowline; }
    uint8 get_climate(koord) const override { return climate; }
};

class ground_desc_test : public ::testing::Test {
protected:
    void SetUp() override {
        reset_special_grounds();
        // Reading a Water with a single stage sets this to 0, so each test starts again from a
        // value that is not zero.
        env_t::water_animation = 250;
    }
    // Later tests must not meet this test's tiny grounds in the special slots.
    void TearDown() override { reset_special_grounds(); }

    fake_world_t world;

    // A ground with one distinct uniform image per list.
    static pak_node_t ground_with_lists(const std::string& name, int lists, uint16 first_value) {
        std::vector<std::vector<pak_node_t>> l;
        // List i gets the value first_value + i, so callers that read several grounds must space
        // first_value by the number of lists to keep the values apart.
        for (int i = 0; i < lists; i++) l.push_back({uniform_image(2, 2, uint16(first_value + i))});
        return ground_node(name, std::move(l));
    }
};

// Depths are the lists beyond the first two and never negative: 5 lists give 3, while 2 lists and
// 1 list both give 0. Animation stays on only with more than one stage.
TEST_F(ground_desc_test, water_counts_stages_up_to_the_first_image_without_number_and_depths_from_lists) {
    struct case_t {
        int images;      // numbered images in list 0
        bool empty_last; // an image without data follows them
        int lists;
        uint16 stages;
        sint16 depths;
        bool animated;
    };
    const case_t cases[] = {
        {4, false, 3, 4, 1, true}, {1, false, 1, 1, 0, false}, {1, false, 2, 1, 0, false},
        {2, true, 5, 2, 3, true},  {3, false, 4, 3, 2, true},
    };
    uint16 value = 100;
    for (const case_t& c : cases) {
        SCOPED_TRACE(testing::Message() << c.images << " images, " << c.lists << " lists");
        // Set again for each row, because a one-stage row leaves 0 behind and would hide whether
        // the next row kept the animation on.
        env_t::water_animation = 250;
        std::vector<std::vector<pak_node_t>> lists(size_t(c.lists));
        for (int i = 0; i < c.images; i++) lists[0].push_back(uniform_image(2, 2, value++));
        if (c.empty_last) {
            // The image without data ends the stage count. The numbered image after it must not be
            // counted, so 2 images, this gap and 1 more still give 2 stages.
            lists[0].push_back(image_writer_t::image_words(0, 0, 0, 0, {}, false));
            lists[0].push_back(uniform_image(2, 2, value++));
        }
        // Starts at 1 because list 0 already holds the stages; one image is enough to make each
        // further list count as present.
        for (int i = 1; i < c.lists; i++) lists[size_t(i)].push_back(uniform_image(2, 2, value++));
        read_pak_nodes({ground_node("Water", std::move(lists))});
        ASSERT_NE(ground_desc_t::sea, nullptr);
        keep_alive(ground_desc_t::sea);
        EXPECT_EQ(ground_desc_t::water_animation_stages, c.stages);
        EXPECT_EQ(ground_desc_t::water_depth_levels, c.depths);
        EXPECT_EQ(env_t::water_animation != 0, c.animated);
    }
}

TEST_F(ground_desc_test, outside_fixes_the_tile_width_and_a_second_copy_overlays_the_first) {
    log_capture_t log;
    // The raster width follows the image's width and not its height: 32 by 16 gives 32, and the 48
    // by 24 copy below gives 48.
    read_pak_nodes({ground_node("Outside", {{uniform_image(32, 16, 7, 0, 16)}})});
    EXPECT_EQ(display_get_base_raster_width(), 32);
    const ground_desc_t* first = ground_desc_t::outside;
    ASSERT_NE(first, nullptr);
    // Handed over before the second read puts another descriptor in the slot; the pointer is still
    // needed for the comparison below.
    keep_alive(first);
    read_pak_nodes({ground_node("Outside", {{uniform_image(48, 24, 8, 0, 24)}})});
    EXPECT_NE(ground_desc_t::outside, first);
    EXPECT_EQ(display_get_base_raster_width(), 48);
    const std::string text = log.text();
    EXPECT_NE(text.find("setting raster width to 32"), std::string::npos);
    EXPECT_NE(text.find("Notice: obj Outside already defined"), std::string::npos);
}

TEST_F(ground_desc_test, outside_without_image_is_a_fatal_error_naming_the_ground) {
    fatal_catcher_t fatals;
    read_pak_nodes({ground_node("Outside", {})});
    // Asserted rather than expected, since the next line indexes the first text.
    ASSERT_EQ(fatals.texts().size(), 1u);
    EXPECT_NE(fatals.texts()[0].find("ground Outside has no image (0,0)"), std::string::npos);
    EXPECT_EQ(ground_desc_t::outside, nullptr);
}

TEST_F(ground_desc_test, ground_node_with_data_is_fatal) {
    fatal_catcher_t fatals;
    // Calls the reader directly with two bytes. A ground carries its content in child nodes, so
    // its own size must be 0 and the read yields null.
    EXPECT_EQ(read_node_bytes(ground_reader_t::the_instance, {1, 2}), nullptr);
    ASSERT_EQ(fatals.texts().size(), 1u);
    EXPECT_EQ(fatals.texts()[0], "node of type GRND must have size 0, but has size 2");
}

TEST_F(ground_desc_test, final_check_needs_every_ground_but_shore_and_names_the_first_missing) {
    // Shore is left out on purpose: the last lines of the test expect success while its slot is
    // still null.
    const char* const required[] = {"ClimateTexture", "LightTexture", "ShoreTrans", "SlopeTrans",
                                    "Basement",       "Slopes",       "Fence",      "Marker",
                                    "Borders",        "Water",        "Outside"};
    std::vector<pak_node_t> nodes;
    uint16 value = 300;
    for (const char* name : required) {
        // Basement is held back to be the one missing ground. The step of 2 matches the two lists
        // per ground, so the first uses 302 and 303 and the next 304 and 305.
        if (strcmp(name, "Basement") != 0) nodes.push_back(ground_with_lists(name, 2, value += 2));
    }
    read_pak_nodes(std::move(nodes));
    {
        // Lives only in this block, so the second check below is judged by a catcher of its own.
        fatal_catcher_t fatals;
        EXPECT_FALSE(ground_desc_t::successfully_loaded());
        ASSERT_EQ(fatals.texts().size(), 1u);
        EXPECT_EQ(fatals.texts()[0], "The ground Basement is missing: the pak set has no readable "
                                     "ground.Basement.pak.\n"
                                     "*** PLEASE INSTALL PROPER BASE FILE AND CHECK PATH ***");
    }
    // Adding just the missing ground is enough, because the others stay in their slots from the
    // earlier read.
    read_pak_nodes({ground_with_lists("Basement", 1, 500)});
    fatal_catcher_t fatals;
    EXPECT_TRUE(ground_desc_t::successfully_loaded());
    EXPECT_TRUE(fatals.texts().empty());
    EXPECT_EQ(ground_desc_t::shore, nullptr);
}

TEST_F(ground_desc_test, ground_tile_is_sea_below_water_and_climate_or_snow_above) {
    // Three lists mean one depth level, so the deepest picture the lookup may choose is list 1;
    // sea[2] is not expected in any row.
    read_pak_nodes({ground_with_lists("Water", 3, 600)});
    const image_id sea[3] = {ground_desc_t::sea->get_image(0, 0), ground_desc_t::sea->get_image(1, 0),
                             ground_desc_t::sea->get_image(2, 0)};
    ASSERT_NE(sea[0], IMG_EMPTY);
    // Makes results readable as 1000 + 100 * set + slope, with the slope table mapping each slope
    // to itself. 1628 is thus set 6 with slope 28. Climate c uses set c - 1, climate 0 shares set
    // 0, and set 7 is snow.
    for (int i = 0; i < 8; i++) ground_desc_t::climate_image[i] = image_id(1000 + 100 * i);
    for (int s = 0; s < 81; s++) ground_desc_t::doubleslope_to_imgnr[s] = uint16(s);
    ground_desc_t::world = &world;
    world.water = 2;
    world.snowline = 6;

    struct case_t {
        sint8 z;
        slope_t::type slope;
        uint8 climate;
        image_id expected;
    };
    // Slope matters for the choice of sea only at the water height itself; below it even a slope
    // is sea. From the snow line up the climate no longer counts: climates 2 and 5 both take set
    // 7.
    const case_t cases[] = {
        {2, slope_t::flat, 4, sea[0]},           // flat at the water height: sea of depth 0
        {2, slope_t::north, 4, 1000 + 300 + 4},  // sloped at the same height: temperate climate
        {0, slope_t::flat, 4, sea[1]},           // two below with three lists: min(2, 1)
        {-5, slope_t::north, 4, sea[1]},         // deep, even sloped
        {1, slope_t::flat, 4, sea[1]},           // one below
        {3, slope_t::flat, 0, 1000 + 0},         // water climate on land: desert set
        {3, slope_t::flat, 1, 1000 + 0},         // desert
        {3, slope_t::east, 7, 1000 + 600 + 28},  // arctic below the snow line
        {6, slope_t::flat, 2, 1000 + 700},       // at the snow line: snow
        {9, slope_t::south, 5, 1000 + 700 + 36}, // above it
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(testing::Message() << "z " << int(c.z) << " slope " << int(c.slope));
        world.climate = c.climate;
        EXPECT_EQ(ground_desc_t::get_ground_tile(koord3d(1, 1, c.z), c.slope), c.expected);
    }
}

TEST_F(ground_desc_test, climate_names_and_water_climate_uses_the_desert_set) {
    EXPECT_STREQ(ground_desc_t::get_climate_name_from_bit(0), "Water");
    EXPECT_STREQ(ground_desc_t::get_climate_name_from_bit(3), "mediterran");
    EXPECT_STREQ(ground_desc_t::get_climate_name_from_bit(7), "arctic");
    // Bits 0 to 7 have names; the first one past them gives null instead of a string.
    EXPECT_EQ(ground_desc_t::get_climate_name_from_bit(8), nullptr);
    for (int i = 0; i < 8; i++) ground_desc_t::climate_image[i] = image_id(10 * i);
    // Differs from the slope number, so a lookup that skipped the table would be noticed: climate
    // 7 with slope 4 gives 60 + 3 = 63, not 64.
    ground_desc_t::doubleslope_to_imgnr[4] = 3;
    EXPECT_EQ(ground_desc_t::get_climate_tile(0, 4), 3u);
    EXPECT_EQ(ground_desc_t::get_climate_tile(1, 4), 3u);
    EXPECT_EQ(ground_desc_t::get_climate_tile(7, 4), 63u);
}

TEST(ground_desc_slopetable, only_single_height_slopes_have_a_light_map_index) {
    // The listed slopes are sums of different numbers out of 1, 3, 9 and 27, indexed in rising
    // order: 13 = 1 + 3 + 9 has index 7. A corner raised twice, such as 2, has none, nor has 40,
    // where all four are raised.
    const std::pair<int, int> shown[] = {{0, 0},   {1, 1},   {3, 2},   {4, 3},   {9, 4},
                                         {10, 5},  {12, 6},  {13, 7},  {27, 8},  {28, 9},
                                         {30, 10}, {31, 11}, {36, 12}, {37, 13}, {39, 14}};
    uint8 expected[80];
    // 255 marks a slope without an index. Filling first means the loop below also checks the
    // slopes that are not listed.
    std::fill(expected, expected + 80, uint8(255));
    for (const auto& [slope, index] : shown) expected[slope] = uint8(index);
    for (int s = 0; s < 80; s++) EXPECT_EQ(ground_desc_t::slopetable[s], expected[s]) << "slope " << s;
}

} // namespace
