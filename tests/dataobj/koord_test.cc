/*
 * Checks map positions, routes and rectangles against values worked out by hand. The y axis grows
 * towards the south, and a quarter turn maps (x, y) to (size - y, x), which the rotation cases of
 * koord, koord3d and routes share. Two tests touch global state: the random one reseeds the
 * generator, and the distance one changes koord::locality_factor and puts it back.
 */
#include "dataobj/koord.h"

#include <gtest/gtest.h>
#include <string>

#include "dataobj/koord3d.h"
#include "dataobj/rect.h"
#include "utils/jorrandom.h"

namespace {

TEST(koord, direction_tables) {
    // The bits are north 1, east 2, south 4 and west 8, and opposite directions cancel out. Index
    // 5 (north and south) therefore gives no step, and index 7 (north, east, south) leaves just
    // east.
    const koord from_ribi[16] = {{0, 0},  {0, -1},  {1, 0}, {1, -1}, {0, 1},  {0, 0},  {1, 1}, {1, 0},
                                 {-1, 0}, {-1, -1}, {0, 0}, {0, -1}, {-1, 1}, {-1, 0}, {0, 1}, {0, 0}};
    for (ribi_t::ribi r = 0; r < 16; r++) EXPECT_EQ(koord(r), from_ribi[r]) << (int)r;
    for (int i = 0; i < 4; i++) EXPECT_EQ(koord(ribi_t::nsew[i]), koord::nsew[i]);
    EXPECT_EQ(koord(ribi_t::north), koord::north);
    EXPECT_EQ(koord(ribi_t::southwest), koord(-1, 1));
    EXPECT_EQ(koord(slope_t::north), koord(0, 1)); // rises towards the south
    EXPECT_EQ(koord::neighbours[0], koord(-1, -1));
    EXPECT_EQ(koord::neighbours[3], koord(0, 1));
    EXPECT_EQ(koord::neighbours[7], koord::north);

    // Eight of the 81 slope values have a step, in pairs where one value is twice the other, such
    // as 4 and 8. The other 73 must give (0, 0).
    for (int s = 0; s < 81; s++) {
        const slope_t::type sl = (slope_t::type)s;
        koord expected(0, 0);
        if (s == 4 || s == 8) expected = koord(0, 1);
        if (s == 12 || s == 24) expected = koord(1, 0);
        if (s == 28 || s == 56) expected = koord(-1, 0);
        if (s == 36 || s == 72) expected = koord(0, -1);
        EXPECT_EQ(koord(sl), expected) << s;
        // The rising step agrees with the rising direction.
        EXPECT_EQ(koord(ribi_type(sl)), expected) << s;
    }
}

TEST(koord, arithmetic_and_rotation) {
    koord a(3, -4);
    a += koord(1, 1);
    EXPECT_EQ(a, koord(4, -3));
    a -= koord(4, 0);
    EXPECT_EQ(a, koord(0, -3));
    EXPECT_EQ(koord(7, -7) / 2, koord(3, -3)); // truncates towards zero
    EXPECT_EQ(koord(2, -3) * 3, koord(6, -9));
    EXPECT_EQ(koord(1, 2) + koord(3, 4), koord(4, 6));
    EXPECT_EQ(koord(1, 2) - koord(3, 4), koord(-2, -2));
    EXPECT_NE(koord(1, 2), koord(2, 1));

    // The invalid position survives a turn unchanged, but x = -1 alone does not make a position
    // invalid: (-1, 3) turns into (100 - 3, -1).
    koord inv = koord::invalid;
    inv.rotate90(100);
    EXPECT_EQ(inv, koord::invalid);
    koord k(-1, 3);
    k.rotate90(100);
    EXPECT_EQ(k, koord(97, -1));
    koord m(10, 20);
    m.rotate90(63);
    EXPECT_EQ(m, koord(43, 10));

    koord c(5, -5);
    c.clip_min(koord(0, 0));
    EXPECT_EQ(c, koord(5, 0));
    c.clip_max(koord(3, 3));
    EXPECT_EQ(c, koord(3, 0));
}

TEST(koord, texts) {
    EXPECT_STREQ(koord::invalid.get_str(), "koord invalid");
    EXPECT_STREQ(koord::invalid.get_fullstr(), "koord invalid");
    EXPECT_STREQ(koord(-1, 5).get_str(), "-1,5");
    EXPECT_STREQ(koord(-32768, 32767).get_fullstr(), "(-32768,32767)");
    EXPECT_STREQ(koord3d::invalid.get_fullstr(), "koord3d invalid");
    EXPECT_STREQ(koord3d::invalid.get_str(), "koord3d invalid");
    // Differs from the invalid position only in z, so it must print as numbers.
    EXPECT_STREQ(koord3d(-1, -1, 0).get_fullstr(), "(-1,-1,0)");
    EXPECT_STREQ(koord3d(3, 4, -5).get_str(), "3,4,-5");
}

TEST(koord, random_positions_draw_x_first) {
    setjorrand(11, 0xFFFFFFFF);
    // Drawn in two statements to fix the order, since C++ leaves the order in which call arguments
    // are evaluated open. Swapping the draws would change the positions a given seed produces.
    const uint32 rx = jorrand(50);
    const uint32 ry = jorrand(7);
    setjorrand(11, 0xFFFFFFFF);
    EXPECT_EQ(koord::koord_random(50, 7), koord((sint16)rx, (sint16)ry));
    for (int i = 0; i < 100; i++) {
        const koord k = koord::koord_random(3, 2);
        EXPECT_TRUE(k.x >= 0 && k.x < 3 && k.y >= 0 && k.y < 2);
    }
}

TEST(koord, distances) {
    // The sum of both axis distances, with height ignored. shortest_distance() counts diagonal
    // steps as shorter, so (10, 10) is 14 away instead of 20.
    EXPECT_EQ(koord_distance(koord(0, 0), koord(3, -4)), 7u);
    EXPECT_EQ(koord_distance(koord3d(0, 0, 5), koord(3, 4)), 7u);
    EXPECT_EQ(shortest_distance(koord(0, 0), koord(3, 4)), 5u);
    EXPECT_EQ(shortest_distance(koord(0, 0), koord(4, 3)), 5u);
    EXPECT_EQ(shortest_distance(koord(0, 0), koord(10, 10)), 14u);
    EXPECT_EQ(shortest_distance(koord(-100, 0), koord(100, 0)), 200u);

    const uint32 saved = koord::locality_factor;
    koord::locality_factor = 10000;
    for (uint32 d : {0u, 1u, 100u, 100000u}) {
        EXPECT_EQ(weight_by_distance(0, d), 0u);
        EXPECT_EQ(weight_by_distance(-5, d), 0u);
    }
    EXPECT_EQ(weight_by_distance(10, 0), weight_by_distance(10, 4));
    EXPECT_EQ(weight_by_distance(10, 3), weight_by_distance(10, 4));
    // Distances below 4 count as 4. Here 25600000 / 10004 = 2558, plus 1 gives 2559; the added 1
    // keeps positive weights above zero, while weights of zero or less give 0.
    EXPECT_EQ(weight_by_distance(10, 4), 1u + (10ull * 256 * 10000) / 10004);
    // Large weights are computed in 64 bits before the division.
    EXPECT_EQ(weight_by_distance(1000000, 10000), 1u + (uint32)((1000000ll * 256 * 10000) / 20000));
    koord::locality_factor = saved;
}

TEST(koord3d, arithmetic_and_rotation) {
    koord3d p(1, 2, 3);
    p += koord3d(1, 1, 1);
    EXPECT_EQ(p, koord3d(2, 3, 4));
    p += koord(1, 1);
    EXPECT_EQ(p, koord3d(3, 4, 4));
    p -= koord(3, 4);
    EXPECT_EQ(p, koord3d(0, 0, 4));
    p -= koord3d(0, 0, 4);
    EXPECT_EQ(p, koord3d());
    EXPECT_EQ(koord3d(1, 1, 1) + koord(1, 2), koord3d(2, 3, 1));
    EXPECT_EQ(koord3d(1, 1, 1) - koord3d(1, 2, 3), koord3d(0, -1, -2));
    EXPECT_NE(koord3d(1, 1, 1), koord3d(1, 1, 2));
    EXPECT_EQ(koord3d(koord(4, 5), 6).get_2d(), koord(4, 5));

    // Unlike koord, the three-dimensional invalid value is not spared: x becomes 100 - (-1) = 101.
    koord3d inv = koord3d::invalid;
    inv.rotate90(100);
    EXPECT_EQ(inv, koord3d(101, -1, -1)); // turned like every other value
}

TEST(koord3d_vector, directions_along_a_route) {
    koord3d_vector_t route;
    route.append(koord3d(0, 0, 0));
    route.append(koord3d(1, 0, 0));
    route.append(koord3d(1, 1, 1));
    route.append(koord3d(1, 5, 1)); // a bridge: four tiles in one jump
    route.append(koord3d(1, 5, 1)); // a repeated point
    // get_ribi() joins the directions to the previous and the next point, whatever their distance.
    // get_short_ribi() counts only neighbours one tile away, so the four-tile jump drops out for
    // points 2 and 3. A repeated point adds no direction.
    EXPECT_EQ(route.get_ribi(0), ribi_t::east);
    EXPECT_EQ(route.get_ribi(1), ribi_t::west | ribi_t::south);
    EXPECT_EQ(route.get_ribi(2), ribi_t::north | ribi_t::south);
    EXPECT_EQ(route.get_short_ribi(2), ribi_t::north);
    EXPECT_EQ(route.get_ribi(3), ribi_t::north);
    EXPECT_EQ(route.get_short_ribi(3), ribi_t::none);
    EXPECT_EQ(route.get_short_ribi(4), ribi_t::none);

    route.rotate90(10);
    EXPECT_EQ(route[0], koord3d(10, 0, 0));
    EXPECT_EQ(route[2], koord3d(9, 1, 1));
}

TEST(koord3d_vector_death, index_beyond_the_route_stops_the_program) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    koord3d_vector_t route;
    route.append(koord3d(0, 0, 0));
    // One point was appended, so index 1 is the first one outside.
    EXPECT_DEATH(route.get_ribi(1), "index out of bounds");
}

TEST(rect, mask_and_area) {
    rect_t r(koord(0, 0), 10, 10);
    r.mask(rect_t(koord(5, 5), 10, 10));
    EXPECT_EQ(r, rect_t(koord(5, 5), koord(5, 5)));
    rect_t touching(koord(0, 0), 10, 10);
    touching.mask(rect_t(koord(10, 0), 5, 5)); // edges only touch
    EXPECT_EQ(touching, rect_t());
    EXPECT_TRUE(touching.has_no_area());
    rect_t d(koord(3, 4), 5, 6);
    d.discard_area();
    EXPECT_EQ(d, rect_t(koord(3, 4), 0, 0));
    EXPECT_TRUE(d.has_no_area());
    // A width of 1 is enough to make has_no_area() false, even with height 0.
    EXPECT_FALSE(rect_t(koord(0, 0), 1, 0).has_no_area());
}

TEST(rect, fragment_difference) {
    const rect_t r(koord(0, 0), 10, 10);
    rect_t out[rect_t::MAX_FRAGMENT_DIFFERENCE_COUNT];
    // Nothing remains when the other rectangle covers this one, so the count is 0.
    EXPECT_EQ(r.fragment_difference(r, out, 4), 0);
    EXPECT_EQ(r.fragment_difference(rect_t(koord(-5, -5), 30, 30), out, 4), 0);

    ASSERT_EQ(r.fragment_difference(rect_t(koord(20, 20), 3, 3), out, 4), 1);
    EXPECT_EQ(out[0], r);

    // Top and bottom pieces span the full width, left and right fill the rows between. Their areas
    // 30 + 10 + 20 + 20 make 80, which is 100 less the 4 x 5 hole.
    ASSERT_EQ(r.fragment_difference(rect_t(koord(2, 3), 4, 5), out, 4), 4);
    EXPECT_EQ(out[0], rect_t(koord(0, 0), 10, 3)); // top
    EXPECT_EQ(out[1], rect_t(koord(0, 3), 2, 5));  // left
    EXPECT_EQ(out[2], rect_t(koord(6, 3), 4, 5));  // right
    EXPECT_EQ(out[3], rect_t(koord(0, 8), 10, 2)); // bottom

    // Overlapping the top-left corner leaves the right piece and the bottom band.
    ASSERT_EQ(r.fragment_difference(rect_t(koord(-2, -2), 5, 5), out, 4), 2);
    EXPECT_EQ(out[0], rect_t(koord(3, 0), 7, 3));
    EXPECT_EQ(out[1], rect_t(koord(0, 3), 10, 7));
}

} // namespace
