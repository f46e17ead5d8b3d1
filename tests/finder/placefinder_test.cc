// The place finder's search: start first, nearest corners next, turned candidates, map bounds.
#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include "../world_fixture.h"
#include "boden/boden.h"
#include "finder/building_placefinder.h"
#include "finder/placefinder.h"

namespace {

// Accepts only the listed (x, y, w, h) rectangles on the map, and remembers what it was asked.
class listed_finder_t : public placefinder_t {
public:
    listed_finder_t(karte_t* welt, sint16 radius) : placefinder_t(welt, radius) {}
    std::set<std::tuple<int, int, int, int>> accept;
    bool accept_all = false;
    mutable std::vector<std::tuple<int, int, int, int>> asked;
    bool is_area_ok(koord pos, sint16 w, sint16 h, climate_bits cl) const override {
        asked.emplace_back(pos.x, pos.y, w, h);
        if (!placefinder_t::is_area_ok(pos, w, h, cl)) return false;
        return accept_all || accept.count({pos.x, pos.y, w, h}) > 0;
    }
};

class placefinder_test : public world_test_t {
protected:
    void SetUp() override {
        world_test_t::SetUp();
        make_map(16, 12);
        for (sint16 y = 0; y <= 12; y++)
            for (sint16 x = 0; x <= 16; x++) world.set_grid_hgt(koord(x, y), 0);
        for (sint16 y = 0; y < 12; y++)
            for (sint16 x = 0; x < 16; x++) {
                world.access(koord(x, y))
                    ->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
            }
        world.create_flat_grounds();
    }
};

} // namespace

TEST_F(placefinder_test, base_tests_accept_the_start_or_the_first_corner_on_the_map) {
    listed_finder_t f(&world, 0);
    f.accept_all = true;
    EXPECT_EQ(f.find_place(koord(5, 5), 2, 3, ALL_CLIMATES), koord(5, 5));
    // Off the west edge: the spiral's first corner with x = 0 is (0, 3) reached from offset (2, 0).
    f.asked.clear();
    const koord off = f.find_place(koord(-2, 3), 1, 1, ALL_CLIMATES);
    EXPECT_EQ(off, koord(0, 3));
    for (const auto& a : f.asked) {
        if (std::get<0>(a) >= 0) {
            EXPECT_EQ(a, f.asked.back()) << "a corner on the map came earlier";
        }
    }
    // Far away, with a radius too small to reach the map.
    listed_finder_t near(&world, 3);
    near.accept_all = true;
    EXPECT_EQ(near.find_place(koord(-10, -10), 1, 1, ALL_CLIMATES), koord::invalid);
}

TEST_F(placefinder_test, square_searches_once_and_reports_unturned) {
    listed_finder_t f(&world, 0);
    bool r = true;
    f.accept_all = true;
    EXPECT_EQ(f.find_place(koord(4, 4), 2, 2, ALL_CLIMATES, &r), koord(4, 4));
    EXPECT_TRUE(r) << "the start fits: r unchanged";
    f.accept_all = false;
    f.accept = {{3, 4, 2, 2}};
    f.asked.clear();
    r = true;
    EXPECT_EQ(f.find_place(koord(4, 4), 2, 2, ALL_CLIMATES, &r), koord(3, 4));
    EXPECT_FALSE(r);
    for (const auto& a : f.asked) EXPECT_EQ(std::get<2>(a), 2);
}

TEST_F(placefinder_test, turned_search_tests_unturned_first_and_reports_the_turn) {
    listed_finder_t f(&world, 0);
    bool r = true;
    // The start turned fits: no unturned rectangle elsewhere is looked at.
    f.accept = {{6, 6, 3, 1}};
    EXPECT_EQ(f.find_place(koord(6, 6), 1, 3, ALL_CLIMATES, &r), koord(6, 6));
    EXPECT_TRUE(r);
    EXPECT_EQ(f.asked.size(), 2u);

    // Step one of both lists: unturned corner (0,-2), turned corner (-2,0); both fit, unturned wins.
    f.accept = {{6, 4, 1, 3}, {4, 6, 3, 1}};
    f.asked.clear();
    r = true;
    EXPECT_EQ(f.find_place(koord(6, 6), 1, 3, ALL_CLIMATES, &r), koord(6, 4));
    EXPECT_FALSE(r);
    f.accept = {{4, 6, 3, 1}};
    f.asked.clear();
    r = true;
    EXPECT_EQ(f.find_place(koord(6, 6), 1, 3, ALL_CLIMATES, &r), koord(4, 6));
    EXPECT_TRUE(r);
    ASSERT_EQ(f.asked.size(), 4u);
    EXPECT_EQ(f.asked[2], std::make_tuple(6, 4, 1, 3));
    EXPECT_EQ(f.asked[3], std::make_tuple(4, 6, 3, 1));

    // Without r, or with *r false, only unturned rectangles are tried.
    f.asked.clear();
    EXPECT_EQ(f.find_place(koord(6, 6), 1, 3, ALL_CLIMATES), koord::invalid);
    for (const auto& a : f.asked) EXPECT_EQ(std::get<2>(a), 1);
}

TEST_F(placefinder_test, nothing_fits_leaves_r_and_covers_the_whole_square) {
    for (sint16 radius : {0, -1}) {
        listed_finder_t f(&world, radius);
        bool r = true;
        EXPECT_EQ(f.find_place(koord(0, 0), 2, 1, ALL_CLIMATES, &r), koord::invalid);
        EXPECT_TRUE(r);
        // Half-side 16 (the larger map side): every on-map corner was asked, both ways.
        std::set<std::tuple<int, int, int, int>> on_map;
        for (const auto& a : f.asked) {
            if (world.is_within_limits((sint16)std::get<0>(a), (sint16)std::get<1>(a))) on_map.insert(a);
        }
        EXPECT_EQ(on_map.size(), 2u * 16u * 12u) << "radius " << radius;
        r = false;
        EXPECT_EQ(f.find_place(koord(0, 0), 2, 1, ALL_CLIMATES, &r), koord::invalid);
        EXPECT_FALSE(r);
    }
}

TEST_F(placefinder_test, building_land_and_boundary_tiles) {
    building_placefinder_t f(&world, 0);
    // The flat empty map is free building land everywhere, apart from beyond its edges.
    EXPECT_TRUE(f.is_area_ok(koord(0, 0), 3, 3, ALL_CLIMATES));
    EXPECT_FALSE(f.is_area_ok(koord(14, 0), 3, 3, ALL_CLIMATES));
    EXPECT_EQ(f.find_place(koord(15, 11), 3, 2, ALL_CLIMATES), koord(13, 10));
    EXPECT_EQ(f.find_place(koord(5, 5), 3, 3, ALL_CLIMATES), koord(5, 5));
    for (auto [x, y, edge] : {std::tuple{0, 1, true}, {2, 2, true}, {1, 0, true}, {1, 1, false}}) {
        EXPECT_EQ(f.is_boundary_tile(koord((sint16)x, (sint16)y)), edge) << x << "," << y;
    }
}
