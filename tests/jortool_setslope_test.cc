// The slope tools: codes by the world kind, a tile tilted, raised and restored, and way ends.
#include "jortool_setslope.h"
#include "land_tool_kit.h"

namespace {

// With doubles off, the rows fit each set bit of the code becoming a base 3 digit: 5 is 1 + 4 and
// gives 1 + 9 = 10, and 15 gives 1 + 3 + 9 + 27 = 40. Codes 16 to 18 become 82 to 84, and -1 is
// the answer for a code that names no slope.
TEST_F(land_tool_test, slope_codes_translate_by_the_world_kind) {
    struct row_t {
        int code;
        bool doubles;
        int slope;
    } rows[] = {{5, false, 10},  {1, false, 1},   {15, false, 40}, {0, false, -1},
                {16, false, 82}, {17, false, 83}, {18, false, 84}, {19, false, -1},
                {81, false, -1}, {0, true, 0},    {16, true, 16},  {80, true, 80},
                {81, true, -1},  {84, true, 84},  {85, true, -1},  {-1, true, -1}};
    for (const row_t& r : rows) {
        ground_desc_t::double_grounds = r.doubles;
        EXPECT_EQ(tool_setslope_t::translate_code(r.code), r.slope)
            << r.code << (r.doubles ? " doubles" : "");
    }
}

TEST_F(land_tool_test, setting_slopes_changes_the_tile_and_books_the_cost) {
    terrain(flat(8, 8));
    const sint64 before = cash();
    EXPECT_EQ(use(tool_t::TOOL_SETSLOPE, ai, at(3, 3), "5"), nullptr);
    EXPECT_EQ(surface(3, 3)->get_grund_hang(), 10);
    // Only one call has succeeded so far, so exactly one booking shows. The setting is added to
    // the balance, so it carries its own sign.
    EXPECT_EQ(cash(), before + world->get_settings().get_cst_set_slope());
    // An empty text is a refusal without a message, while nullptr means the work was done. With
    // doubles off, 0 translates to -1.
    EXPECT_STREQ(use(tool_t::TOOL_SETSLOPE, ai, at(3, 4), "0"), "");
    EXPECT_STREQ(use(tool_t::TOOL_SETSLOPE, ai, at(3, 4), "junk"), "");
    EXPECT_STREQ(use(tool_t::TOOL_SETSLOPE, ai, at(0, 4), "82"), "Zu nah am Kartenrand");
    // 82 is taken as it stands even with doubles off, and lifts the flat tile from height 1 to 2.
    EXPECT_EQ(use(tool_t::TOOL_SETSLOPE, ai, at(4, 4), "82"), nullptr);
    EXPECT_EQ(surface(4, 4)->get_hoehe(), 2);
    EXPECT_EQ(use(tool_t::TOOL_RESTORESLOPE, ai, at(3, 3)), nullptr);
    EXPECT_EQ(surface(3, 3)->get_grund_hang(), slope_t::flat);
    EXPECT_EQ(surface(3, 3)->get_hoehe(), 1);
    // With double slopes the code is the slope value itself, 0 included.
    ground_desc_t::double_grounds = true;
    // 20 is 2 + 2 * 9, the same two base 3 digits as slope 10 but doubled.
    EXPECT_EQ(use(tool_t::TOOL_SETSLOPE, ai, at(3, 3), "20"), nullptr);
    EXPECT_EQ(surface(3, 3)->get_grund_hang(), 20);
    EXPECT_EQ(use(tool_t::TOOL_SETSLOPE, ai, at(3, 3), "0"), nullptr);
    EXPECT_EQ(surface(3, 3)->get_grund_hang(), slope_t::flat);
    EXPECT_STREQ(use(tool_t::TOOL_SETSLOPE, ai, at(3, 3), "81"), "");
}

TEST_F(land_tool_test, a_road_end_becomes_a_ramp_and_a_straight_road_refuses) {
    terrain(flat(8, 8));
    build_on(surface(3, 3), road, ribi_t::east, ai);
    build_on(surface(3, 5), road, ribi_t::eastwest, ai);
    // The road leaves this tile only to the east, so raising gives a ramp whose slope is named by
    // the opposite side. Lowering it again must end flat at the old height of 1.
    EXPECT_EQ(use(tool_t::TOOL_SETSLOPE, ai, at(3, 3), "82"), nullptr);
    EXPECT_EQ(surface(3, 3)->get_grund_hang(), slope_type(ribi_t::west));
    EXPECT_EQ(use(tool_t::TOOL_SETSLOPE, ai, at(3, 3), "83"), nullptr);
    EXPECT_EQ(surface(3, 3)->get_grund_hang(), slope_t::flat);
    EXPECT_EQ(surface(3, 3)->get_hoehe(), 1);
    for (const char* code : {"82", "83", "1", "84"}) {
        EXPECT_STREQ(use(tool_t::TOOL_SETSLOPE, ai, at(3, 5), code), "Tile not empty.") << code;
    }
}

TEST_F(land_tool_test, water_turns_to_land_and_back_within_its_neighbours_water) {
    // The flooded squares are (1, 1) and (2, 1), at height 0 in land of height 1.
    terrain({"1. 1. 1. 1. 1.", "1. 0~ 0~ 1. 1.", "1. 1. 1. 1. 1.", "1. 1. 1. 1. 1."});
    const sint8 dry = (sint8)(world->get_groundwater() - 4);
    EXPECT_EQ(use(tool_t::TOOL_SETSLOPE, ai, at(1, 1), "82"), nullptr);
    EXPECT_FALSE(surface(1, 1)->is_water());
    EXPECT_EQ(surface(1, 1)->get_hoehe(), 1);
    EXPECT_EQ(world->get_water_hgt(koord(1, 1)), dry);
    // Down beside the flooded square: level with its water, so it floods too.
    EXPECT_EQ(use(tool_t::TOOL_SETSLOPE, ai, at(1, 1), "83"), nullptr);
    EXPECT_TRUE(surface(1, 1)->is_water());
    EXPECT_EQ(surface(1, 1)->get_hoehe(), 0);
    EXPECT_EQ(world->get_water_hgt(koord(1, 1)), 0);
    // A flooded square cannot go below its water; land beside water cannot go below it either.
    EXPECT_STREQ(use(tool_t::TOOL_SETSLOPE, ai, at(1, 1), "83"), "Tile not empty.");
    // Square (2, 2) borders the flooded (2, 1), so going from 1 to 0 brings it level with that
    // water.
    EXPECT_EQ(use(tool_t::TOOL_SETSLOPE, ai, at(2, 2), "83"), nullptr);
    EXPECT_TRUE(surface(2, 2)->is_water());
    EXPECT_STREQ(use(tool_t::TOOL_SETSLOPE, ai, at(2, 2), "83"), "Tile not empty.");
}

} // namespace
