// Site search on a small hand-made map: rectangles at the edge, a raised square with the row
// it reports, coastal squares for sites that allow water, and the places find_squares offers.
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "boden/boden.h"
#include "boden/wasser.h"
#include "dataobj/environment.h"
#include "jorworld.h"
#include "world_fixture.h"

namespace {

class world_sites_test : public world_test_t {
protected:
    static constexpr sint16 N = 8;

    // Flat land at height 0, one square raised by a level at (3, 5), sea on the square (0, 7).
    void SetUp() override {
        world_test_t::SetUp();
        make_map(N, N);
        for (sint16 y = 0; y <= N; y++)
            for (sint16 x = 0; x <= N; x++) world.set_grid_hgt(koord(x, y), 0);
        for (sint16 y = 0; y < N; y++)
            for (sint16 x = 0; x < N; x++) {
                const koord k(x, y);
                grund_t* gr = x == 3 && y == 5   ? (grund_t*)new boden_t(koord3d(k, 1), slope_t::flat)
                              : x == 0 && y == 7 ? (grund_t*)new wasser_t(koord3d(k, world.get_groundwater()))
                                                 : new boden_t(koord3d(k, 0), slope_t::flat);
                world.access(k)->kartenboden_setzen(gr, true);
            }
        world.create_flat_grounds();
        world.access(koord(0, 7))->set_climate(water_climate);
        land = (climate_bits)world.get_climate(koord(1, 1));
        land = (climate_bits)(1 << land);
    }

    climate_bits land = ALL_CLIMATES;
};

TEST_F(world_sites_test, rectangles_are_free_only_on_flat_natural_land_of_their_climate) {
    const climate_bits water_only = (climate_bits)(1 << water_climate);
    struct site_t {
        koord k;
        sint16 w, h;
        bool water;
        bool free;
        sint32 last_y; // -1: not written
    } sites[] = {
        {koord(0, 0), 1, 1, false, true, -1},
        {koord(6, 0), 2, 1, false, true, -1},  // up to the east edge
        {koord(7, 0), 2, 1, false, false, -1}, // beyond it
        {koord(0, 6), 1, 3, false, false, -1}, // beyond the south edge
        {koord(-1, 0), 2, 2, false, false, -1},
        {koord(2, 3), 3, 3, false, false, 5}, // the raised square's row
        {koord(2, 2), 3, 5, false, false, 5}, // rows are tested from the last one up
        {koord(1, 6), 1, 1, true, true, -1},  // coast counts as water
        {koord(4, 4), 1, 1, true, false, 4},  // inland is no water
    };
    for (const site_t& s : sites) {
        SCOPED_TRACE(testing::Message() << s.k.x << "," << s.k.y << " " << s.w << "x" << s.h);
        sint32 last_y = -1;
        const bool free = world.square_is_free(s.k, s.w, s.h, &last_y, s.water ? water_only : land);
        EXPECT_EQ(free, s.free);
        EXPECT_EQ(last_y, s.last_y);
    }
    // Without the climate of the land, nothing is free.
    EXPECT_FALSE(world.square_is_free(koord(0, 0), 1, 1, nullptr, (climate_bits)(ALL_CLIMATES & ~land)));
}

TEST_F(world_sites_test,
       find_squares_lists_the_places_in_reverse_scan_order_without_the_last_column_and_row) {
    std::unique_ptr<slist_tpl<koord>> all(world.find_squares(N, N, land, 0, 0));
    EXPECT_TRUE(all->empty());

    // A raised square alone is a free site of its own height.
    std::unique_ptr<slist_tpl<koord>> ones(world.find_squares(1, 1, land, 0, 0));
    EXPECT_EQ(ones->get_count(), 7u * 7u);

    // 6 x 6 corners are offered for 2 x 2; the four covering the raised square fail.
    std::unique_ptr<slist_tpl<koord>> twos(world.find_squares(2, 2, land, 0, 0));
    EXPECT_EQ(twos->get_count(), 6u * 6u - 4u);
    EXPECT_EQ(twos->front(), koord(5, 5)); // scanned last: column 5, row 5
    for (const koord& k : *twos) {
        EXPECT_LT(k.x, N - 2);
        EXPECT_LT(k.y, N - 2);
        EXPECT_FALSE(k.x >= 2 && k.x <= 3 && k.y >= 4 && k.y <= 5) << k.x << "," << k.y;
    }

    // The old rectangle (4, 4) is skipped in its columns.
    std::unique_ptr<slist_tpl<koord>> fresh(world.find_squares(1, 1, land, 4, 4));
    for (const koord& k : *fresh) EXPECT_TRUE(k.x >= 4 || k.y >= 4) << k.x << "," << k.y;
}

using world_sites_generated_test = world_test_t;

// On generated hills with water, slopes and trees, the list equals asking square_is_free for
// every corner in the scan order, on one thread and on several.
TEST_F(world_sites_generated_test, find_squares_offers_exactly_the_free_rectangles) {
    const uint8 saved_threads = env_t::num_threads;
    settings_t s;
    s.set_default_climates();
    s.set_size_x(72);
    s.set_size_y(56);
    s.set_map_number(99);
    s.set_city_count(0);
    s.set_factory_count(0);
    s.set_tourist_attractions(0);
    world.init(&s, nullptr);
    const koord size = world.get_size();
    // Town halls ask with more bits than the enumeration names: kept as plain numbers here.
    const uint32 masks[] = {all_but_water_climate, 0xFFFE, (1u << water_climate) | (1u << temperate_climate)};
    const koord rects[] = {koord(1, 1), koord(2, 3), koord(5, 5)};
    const koord olds[] = {koord(0, 0), koord(30, 20)};
    size_t offered = 0;
    for (const uint8 threads : {1, 4}) {
        env_t::num_threads = threads;
        for (const uint32 bits : masks)
            for (const koord& r : rects)
                for (const koord& old : olds) {
                    SCOPED_TRACE(testing::Message()
                                 << int(threads) << " threads, climates " << bits << ", " << r.x << "x" << r.y
                                 << ", old " << old.x << "," << old.y);
                    std::vector<koord> expected;
                    for (sint16 x = 0; x < size.x - r.x; x++)
                        for (sint16 y = (x < old.x ? old.y : (sint16)0); y < size.y - r.y; y++)
                            if (world.square_is_free(koord(x, y), r.x, r.y, nullptr, (climate_bits)bits))
                                expected.insert(expected.begin(), koord(x, y));
                    std::unique_ptr<slist_tpl<koord>> got(
                        world.find_squares(r.x, r.y, (climate_bits)bits, old.x, old.y));
                    const std::vector<koord> listed(got->begin(), got->end());
                    EXPECT_EQ(listed, expected);
                    offered += listed.size();
                }
    }
    EXPECT_GT(offered, 0u);
    env_t::num_threads = saved_threads;
}

} // namespace
