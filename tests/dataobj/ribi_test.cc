/*
 * Checks the direction masks of ribi_t and the slope numbers of slope_t, mostly by running through
 * the whole range of values against a table or a rule. The sixteen masks are tested for
 * classification, reversal, rotation and crossing; the slopes for their flags, rotation and height
 * differences. Between the two, the conversion tests turn steps into directions, directions into
 * slopes and slopes back into the direction they rise in. The tests keep no state, so their order
 * does not matter.
 */
#include "dataobj/ribi.h"

#include <gtest/gtest.h>

#include "dataobj/koord.h"
#include "dataobj/koord3d.h"

namespace {

TEST(ribi, classification_table) {
    using r = ribi_t;
    for (ribi_t::ribi d = 0; d < 16; d++) {
        // The class of a mask follows from how many of its four bits are set: one is single, two
        // is twoway, three or four is threeway, and zero is none of them.
        const int bits = __builtin_popcount(d);
        EXPECT_EQ(r::is_single(d), bits == 1) << (int)d;
        EXPECT_EQ(r::is_threeway(d), bits >= 3) << (int)d;
        EXPECT_EQ(r::is_twoway(d), bits == 2) << (int)d;
    }
    // A single direction counts as straight along its axis, not just the full pair.
    EXPECT_TRUE(r::is_straight_ns(r::north) && r::is_straight_ns(r::northsouth));
    EXPECT_TRUE(r::is_straight_ew(r::west) && r::is_straight_ew(r::eastwest));
    EXPECT_FALSE(r::is_straight(r::northeast) || r::is_straight(r::all) || r::is_straight(r::none));
    for (ribi_t::ribi b : {r::northeast, r::southeast, r::northwest, r::southwest})
        EXPECT_TRUE(r::is_bend(b));
    EXPECT_EQ(r::flags[r::none], 0);
    EXPECT_EQ(r::flags[r::all], r::threeway);
}

TEST(ribi, reversal_doubling_and_image_directions) {
    // Three rules meet in this table. Singles and bends turn by half a circle (1 to 4, 3 to 12),
    // the straight pairs 5 and 10 stay as they are, and the remaining masks give the missing
    // directions (7 to 8, 0 to 15).
    const ribi_t::ribi backward[16] = {15, 4, 8, 12, 1, 5, 9, 8, 2, 6, 10, 4, 3, 2, 1, 0};
    // A single direction widens to its axis (1 and 4 to 5, 2 and 8 to 10) and a straight pair
    // stays itself; bends, threeways and none give 0.
    const ribi_t::ribi doubled[16] = {0, 5, 10, 0, 5, 5, 0, 0, 10, 0, 10, 0, 0, 0, 0, 0};
    // The four singles and four bends get eight different numbers from 0 to 7. The other masks
    // fall back to 0, which is also the number of mask 4, so 0 alone does not tell which mask was
    // asked.
    const ribi_t::dir dirs[16] = {0, 4, 5, 6, 0, 0, 3, 0, 1, 7, 0, 0, 2, 0, 0, 0};
    for (ribi_t::ribi d = 0; d < 16; d++) {
        EXPECT_EQ(ribi_t::backward(d), backward[d]) << (int)d;
        EXPECT_EQ(ribi_t::doubles(d), doubled[d]) << (int)d;
        EXPECT_EQ(ribi_t::get_dir(d), dirs[d]) << (int)d;
    }
    EXPECT_EQ(ribi_t::backward(ribi_t::northsoutheast), ribi_t::west);
    EXPECT_EQ(ribi_t::backward(ribi_t::none), ribi_t::all);
    EXPECT_EQ(ribi_t::layout_to_ribi[0], ribi_t::south);
    EXPECT_EQ(ribi_t::layout_to_ribi[2], ribi_t::north);
}

TEST(ribi, rotations) {
    EXPECT_EQ(ribi_t::rotate90(ribi_t::west), ribi_t::north);
    EXPECT_EQ(ribi_t::rotate90(ribi_t::north), ribi_t::east);
    EXPECT_EQ(ribi_t::rotate90(ribi_t::northeast), ribi_t::southeast);
    EXPECT_EQ(ribi_t::rotate90l(ribi_t::north), ribi_t::west);
    EXPECT_EQ(ribi_t::rotate45(ribi_t::north), ribi_t::northeast);
    // Turning by 45 degrees alternates between singles and bends, so two such turns make one
    // rotate90.
    EXPECT_EQ(ribi_t::rotate45(ribi_t::northeast), ribi_t::east);
    EXPECT_EQ(ribi_t::rotate45l(ribi_t::north), ribi_t::northwest);
    EXPECT_EQ(ribi_t::rotate45l(ribi_t::northwest), ribi_t::west);
    EXPECT_EQ(ribi_t::reverse_single(ribi_t::northeast), ribi_t::southwest);
    // Left undoes right for every mask, also for none, threeways and the full crossing, and four
    // quarter turns lead back to the start.
    for (ribi_t::ribi d = 0; d < 16; d++) {
        EXPECT_EQ(ribi_t::rotate90l(ribi_t::rotate90(d)), d);
        EXPECT_EQ(ribi_t::rotate90(ribi_t::rotate90(ribi_t::rotate90(ribi_t::rotate90(d)))), d);
    }
}

TEST(ribi, perpendicular) {
    EXPECT_TRUE(ribi_t::is_perpendicular(ribi_t::north, ribi_t::east));
    EXPECT_FALSE(ribi_t::is_perpendicular(ribi_t::north, ribi_t::south));
    EXPECT_TRUE(ribi_t::is_perpendicular(ribi_t::northsouth, ribi_t::west));
    EXPECT_TRUE(ribi_t::is_perpendicular(ribi_t::northeast, ribi_t::southeast));
    EXPECT_FALSE(ribi_t::is_perpendicular(ribi_t::northeast, ribi_t::northeast));
    // Every pair, by the rule: a single or straight x crosses y where the two doubled cover all
    // four directions; another x crosses the other bits differing from its own by three's multiple.
    for (int x = 0; x < 16; x++)
        for (int y = 0; y < 16; y++) {
            const ribi_t::ribi rx = (ribi_t::ribi)x, ry = (ribi_t::ribi)y;
            // For the single x = 1 the axis is 5; y = 8 adds 10, which makes 15, so they cross,
            // while the bend y = 3 doubles to 0 and does not. The bend x = 3 crosses 0, 6, 9, 12
            // and 15. The relation is not symmetric: x = 7 crosses y = 1 because 6 is a multiple
            // of three, but x = 1 does not cross y = 7.
            const bool crossing = ribi_t::is_single(rx) || ribi_t::is_straight(rx)
                                      ? (ribi_t::doubles(rx) | ribi_t::doubles(ry)) == ribi_t::all
                                      : x != y && (x - y) % 3 == 0;
            EXPECT_EQ(ribi_t::is_perpendicular(rx, ry), crossing) << x << " " << y;
        }
}

TEST(ribi, types_from_steps_and_slopes) {
    EXPECT_EQ(ribi_type(koord(-1, -1)), ribi_t::northwest);
    // The signs of the two differences decide, not their size, so 5,7 is as much a diagonal as
    // 1,1.
    EXPECT_EQ(ribi_type(koord(5, 7)), ribi_t::southeast);
    EXPECT_EQ(ribi_type(koord(0, 0)), ribi_t::none);
    EXPECT_EQ(ribi_type(koord(0, -9)), ribi_t::north);
    EXPECT_EQ(ribi_type(koord3d(-3, 0, 5)), ribi_t::west);
    // With two positions the direction leads from the first to the second, and the height plays no
    // part.
    EXPECT_EQ(ribi_type(koord(2, 2), koord3d(2, 5, 1)), ribi_t::south);
    EXPECT_EQ(ribi_type(koord3d(2, 2, 0), koord(1, 2)), ribi_t::west);

    // A slope number reads as four corner heights of 0 to 2, one base-three digit each. 4 is 0011
    // and 8 is 0022, the same edge raised once or twice, so both rise south. 40 is 1111, level,
    // and 1 lifts a single corner, so neither has a direction.
    const struct {
        slope_t::type slope;
        ribi_t::ribi rises;
    } rise[] = {{4, ribi_t::south}, {8, ribi_t::south}, {12, ribi_t::east},  {24, ribi_t::east},
                {28, ribi_t::west}, {56, ribi_t::west}, {36, ribi_t::north}, {72, ribi_t::north},
                {0, ribi_t::none},  {40, ribi_t::none}, {1, ribi_t::none}};
    for (const auto& c : rise) EXPECT_EQ(ribi_type(c.slope), c.rises) << (int)c.slope;

    EXPECT_EQ(slope_type(koord(0, -1)), 36);
    EXPECT_EQ(slope_type(koord(1, 0)), 12);
    EXPECT_EQ(slope_type(koord(0, 1)), 4);
    // The result is the slope of single height whatever the length of the step; a diagonal or zero
    // step has no such slope and gives 0.
    EXPECT_EQ(slope_type(koord(-5, 0)), 28);
    EXPECT_EQ(slope_type(koord(0, 0)), 0);
    EXPECT_EQ(slope_type(koord(1, 1)), 0);
    EXPECT_EQ(slope_type(ribi_t::north), 36);
    EXPECT_EQ(slope_type(ribi_t::east), 12);
    EXPECT_EQ(slope_type(ribi_t::south), 4);
    EXPECT_EQ(slope_type(ribi_t::west), 28);
    EXPECT_EQ(slope_type(ribi_t::northeast), 0);

    // The answer is the height gained when moving that way: 1 or 2 uphill, 0 when the slope falls
    // in that direction.
    EXPECT_EQ(get_sloping_upwards(36, ribi_t::north), 1);
    EXPECT_EQ(get_sloping_upwards(72, ribi_t::north), 2);
    EXPECT_EQ(get_sloping_upwards(36, ribi_t::south), 0);
    EXPECT_EQ(get_sloping_upwards(0, ribi_t::all), 1);
}

TEST(slope, flag_table) {
    const uint8 d = slope_t::doubles, ns = slope_t::way_ns, ew = slope_t::way_ew, s = slope_t::single,
                up = slope_t::all_up;
    // The flag all_up needs each corner at 1 or more: 44 is 1122 and 53 is 1222 in base three,
    // while 13 is 0111 and misses it by one corner. 44 is slope 4 lifted by one and therefore
    // keeps way_ns and single.
    const struct {
        int slope;
        uint8 flags;
    } cases[] = {
        {0, ns | ew},          {4, ns | s},      {36, ns | s},     {12, ew | s},     {28, ew | s},
        {8, d | ns | s},       {72, d | ns | s}, {24, d | ew | s}, {56, d | ew | s}, {40, ns | ew | up},
        {80, ns | ew | up},    {1, 0},           {33, 0},          {34, 0},          {2, d},
        {44, d | ns | s | up}, {13, 0},          {53, d | up},
    };
    for (const auto& c : cases) EXPECT_EQ(slope_t::flags[c.slope], c.flags) << c.slope;
    EXPECT_TRUE(slope_t::is_way(0));
    EXPECT_FALSE(slope_t::is_way(1));
    EXPECT_TRUE(slope_t::is_all_up(40));
}

TEST(slope, shape_operations) {
    EXPECT_EQ(slope_t::opposite(8), 72);
    EXPECT_EQ(slope_t::opposite(72), 8);
    EXPECT_EQ(slope_t::opposite(12), 28);
    EXPECT_EQ(slope_t::opposite(4), 36);
    EXPECT_EQ(slope_t::opposite(24), 56);
    // Slopes that do not rise towards one edge, such as the level 40 or the corner 1, have no
    // opposite and give 0.
    EXPECT_EQ(slope_t::opposite(40), 0);
    EXPECT_EQ(slope_t::opposite(1), 0);

    EXPECT_EQ(slope_t::max_diff(0), 0);
    EXPECT_EQ(slope_t::max_diff(4), 1);
    EXPECT_EQ(slope_t::max_diff(8), 2);
    // The height is measured from the base of the tile, so 40, level but one step up, still gives
    // 1.
    EXPECT_EQ(slope_t::max_diff(40), 1);

    // The south-west height becomes the north-west one.
    EXPECT_EQ(slope_t::rotate90(slope_t::southwest), slope_t::northwest);
    EXPECT_EQ(slope_t::rotate90(slope_t::north), slope_t::east);
    EXPECT_EQ(slope_t::rotate90(slope_t::east), slope_t::south);
    EXPECT_EQ(slope_t::rotate90(80), 80);
    // Four corners of three heights make 81 slopes, and four quarter turns must bring each of them
    // back.
    for (int sl = 0; sl < 81; sl++) {
        slope_t::type t = (slope_t::type)sl;
        for (int i = 0; i < 4; i++) t = slope_t::rotate90(t);
        EXPECT_EQ(t, sl);
    }

    // The smallest corner-by-corner difference of first minus second. For 40 and 4 it is 1111 less
    // 0011, which leaves 1100 and a minimum of 0; 0 against 2 goes negative.
    EXPECT_EQ(slope_t::min_diff(80, 0), 2);
    EXPECT_EQ(slope_t::min_diff(4, 0), 0);
    EXPECT_EQ(slope_t::min_diff(40, 4), 0);
    EXPECT_EQ(slope_t::min_diff(0, 2), -2);
}

} // namespace
