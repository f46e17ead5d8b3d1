// The spiral and rectangle-corner orders of the place finder's iterators.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "finder/pos_list.h"
#include "finder/pos_list_wh.h"

namespace {

using offsets_t = std::vector<std::pair<int, int>>;

// Goes on from where the list stands and leaves it exhausted, so a second pass needs restart()
// first.
offsets_t drain(pos_list_t& list) {
    offsets_t out;
    koord k(0, 0);
    while (list.get_next_pos(k)) out.emplace_back(k.x, k.y);
    return out;
}

// The spiral as a scan of every open row at each step, the plain form the heap must agree with.
offsets_t reference_spiral(int radius) {
    // Rows 0 to radius can open, hence radius + 1; columns[i] is the next column row i has to
    // visit.
    const int max_radius = radius + 1;
    std::vector<int> columns(max_radius, 0);
    int open = 1, row = 0, quadrant = 0;
    auto best = [&]() {
        int found = -1;
        long best_d = 0;
        for (int i = 0; i < open; i++) {
            if (columns[i] >= open) continue;
            const long d = (long)i * i + (long)columns[i] * columns[i];
            // Strictly less lets the lowest row win a tie: of (0, 1) and (1, 0), both at 1, row 0
            // goes first.
            if (found < 0 || d < best_d) found = i, best_d = d;
        }
        // With four rows open the best candidate can be (3, 3) at 18 while row 4, not yet open,
        // starts at 16; -1 makes the caller open that row first.
        if (found >= 0 && open < max_radius && best_d > (long)open * open) return -1;
        return found;
    };
    offsets_t out;
    for (;;) {
        if (quadrant == 4) {
            quadrant = 1;
            columns[row]++;
            row = best();
            if (row == -1 && open < max_radius) {
                columns[open++] = 0;
                row = best();
            }
            // Still -1 with all rows open: each row has passed column radius, so the square is
            // done.
            if (row == -1) return out;
        } else {
            quadrant++;
        }
        // Mirror images that coincide are skipped, in row 0 here and in column 0 below. The origin
        // steps through quadrants 1, 3, 4 and comes out once.
        if (row == 0 && quadrant == 1) quadrant = 3;
        if ((quadrant & 1) && columns[row] == 0) quadrant++;
        const int c = columns[row];
        const int x = quadrant <= 2 ? row : -row, y = (quadrant & 1) ? c : -c;
        out.emplace_back(x, y);
    }
}

} // namespace

TEST(pos_list_test, spiral_of_radius_two) {
    pos_list_t list(2);
    const offsets_t expected = {{0, 0},  {0, 1},   {0, -1},  {1, 0},  {-1, 0}, {1, 1},  {1, -1},
                                {-1, 1}, {-1, -1}, {0, 2},   {0, -2}, {2, 0},  {-2, 0}, {1, 2},
                                {1, -2}, {-1, 2},  {-1, -2}, {2, 1},  {2, -1}, {-2, 1}, {-2, -1},
                                {2, 2},  {2, -2},  {-2, 2},  {-2, -2}};
    EXPECT_EQ(drain(list), expected);
    // (7, 7) lies outside the radius, so it shows whether a failed call leaves k alone.
    koord k(7, 7);
    EXPECT_FALSE(list.get_next_pos(k)) << "stays exhausted";
    EXPECT_FALSE(list.get_pos(k));
    EXPECT_EQ(k, koord(7, 7));
    list.restart();
    EXPECT_EQ(drain(list), expected);
}

TEST(pos_list_test, every_offset_once_nearest_first_in_the_plain_scan_order) {
    for (int radius : {0, 1, 5, 37, 150}) {
        pos_list_t list((sint16)radius);
        const offsets_t got = drain(list);
        EXPECT_EQ(got, reference_spiral(radius)) << "radius " << radius;
        // Radius 150 gives 301 * 301 = 90601 offsets, with squared distances up to 45000, more
        // than a sint16 holds.
        ASSERT_EQ(got.size(), size_t(2 * radius + 1) * size_t(2 * radius + 1)) << "radius " << radius;
        std::set<std::pair<int, int>> seen(got.begin(), got.end());
        EXPECT_EQ(seen.size(), got.size());
        for (size_t i = 1; i < got.size(); i++) {
            const int a = got[i - 1].first * got[i - 1].first + got[i - 1].second * got[i - 1].second;
            const int b = got[i].first * got[i].first + got[i].second * got[i].second;
            ASSERT_LE(a, b) << "radius " << radius << " at " << i;
        }
    }
}

TEST(pos_list_test, rectangle_corners) {
    pos_list_wh_t list(2, 2, 3);
    const offsets_t got = drain(list);
    // The first six corners put the 2 x 3 rectangle over (0, 0); offset (0, 1) then adds (-1, 1)
    // and (0, 1). The nine offsets of radius 1 yield 4 * 5 = 20 corners, the length of this
    // prefix.
    const offsets_t first = {{-1, -2}, {0, -2},  {-1, -1}, {0, -1}, {-1, 0}, {0, 0},  {-1, 1},
                             {0, 1},   {-1, -3}, {0, -3},  {1, -2}, {1, -1}, {1, 0},  {-2, -2},
                             {-2, -1}, {-2, 0},  {1, 1},   {1, -3}, {-2, 1}, {-2, -3}};
    ASSERT_GE(got.size(), first.size());
    EXPECT_EQ(offsets_t(got.begin(), got.begin() + (long)first.size()), first);
    // Every rectangle meeting the square of radius 2 once: corners x in -3..2, y in -4..2.
    const std::set<std::pair<int, int>> distinct(got.begin(), got.end());
    EXPECT_EQ(distinct.size(), got.size());
    EXPECT_EQ(got.size(), 6u * 7u);

    pos_list_wh_t unit(4, 1, 1);
    pos_list_t spiral(4);
    // A 1 x 1 rectangle covers just its corner, so the order must equal the plain spiral.
    EXPECT_EQ(drain(unit), drain(spiral));

    // Restarted for another size it first hands out the rectangles holding the start.
    list.restart(3, 2);
    const offsets_t again = drain(list);
    std::set<std::pair<int, int>> around;
    // A 3 x 2 rectangle can hold the start in 3 * 2 = 6 ways; only the sixth has its place
    // checked, below.
    for (int i = 0; i < 6; i++) around.insert(again[(size_t)i]);
    const std::set<std::pair<int, int>> holding_start = {{-2, -1}, {-1, -1}, {0, -1},
                                                         {-2, 0},  {-1, 0},  {0, 0}};
    EXPECT_EQ(around, holding_start);
    EXPECT_EQ(again[5], std::make_pair(0, 0));
}
