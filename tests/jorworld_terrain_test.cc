// The world's terrain services on small hand-made maps: climates by height, beaches, snow line,
// corner heights at the map edge, natural slopes, climate transitions, the row-band loops and
// the preparation of squares scrolling into view.
#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <tuple>
#include <vector>

#include "boden/boden.h"
#include "boden/fundament.h"
#include "boden/wasser.h"
#include "dataobj/rect.h"
#include "descriptor/ground_desc.h"
#include "utils/jorrandom.h"
#include "world_fixture.h"

namespace {

class terrain_test : public world_test_t {
protected:
    uint8 saved_threads = env_t::num_threads;
    void TearDown() override {
        env_t::num_threads = saved_threads;
        ground_desc_t::world = nullptr;
        world_test_t::TearDown();
    }
    // A w x h map of flat land at height z; at sea level its squares hold no water.
    void land(sint16 w, sint16 h, sint8 z = 0) {
        make_map(w, h);
        for (sint16 y = 0; y <= h; y++)
            for (sint16 x = 0; x <= w; x++) world.set_grid_hgt(koord(x, y), z);
        for (sint16 y = 0; y < h; y++)
            for (sint16 x = 0; x < w; x++)
                world.set_water_hgt(koord(x, y), (sint8)(world.get_groundwater() - 4));
        world.create_flat_grounds();
    }
    void make_water(koord k) {
        planquadrat_t* pl = world.access(k);
        pl->kartenboden_setzen(new wasser_t(koord3d(k, world.get_groundwater())), false); // frees the old
        pl->set_climate(water_climate);
    }
    void set_borders(std::initializer_list<sint16> b) {
        int c = 0;
        for (sint16 v : b) world.get_settings().set_climate_border(c++, v);
        world.init_height_to_climate();
    }
};

TEST_F(terrain_test, height_to_climate_follows_the_borders) {
    make_map(4, 4);
    const sint16 gw = world.get_groundwater();
    // Borders are relative to groundwater -2: desert to 0, tropic unused (above arctic),
    // mediterranean to 2, temperate to 4, tundra to 6, rocky to 8, arctic from 9.
    set_borders({0, 0, 20, 2, 4, 6, 8, 9});
    const struct {
        sint16 h;
        climate c;
    } cases[] = {{sint16(gw - 5), desert_climate}, // a dry pit counts as one above the water
                 {gw, desert_climate},
                 {0, desert_climate},
                 {1, mediterran_climate},
                 {2, mediterran_climate},
                 {3, temperate_climate},
                 {6, tundra_climate},
                 {8, rocky_climate},
                 {9, arctic_climate},
                 {125, arctic_climate},
                 {126, arctic_climate}};
    for (const auto& t : cases) EXPECT_EQ(world.get_climate_at_height(t.h), t.c) << "height " << t.h;

    // Every border below the first land height: all land is arctic.
    set_borders({sint16(gw - 1), sint16(gw - 1), sint16(gw - 1), sint16(gw - 1), sint16(gw - 1),
                 sint16(gw - 1), sint16(gw - 1), sint16(gw - 1)});
    for (sint16 h : {sint16(gw), sint16(0), sint16(40)})
        EXPECT_EQ(world.get_climate_at_height(h), arctic_climate);
}

TEST_F(terrain_test, sea_level_land_touching_water_diagonally_is_a_beach) {
    land(5, 5, (sint8)-2);
    make_water(koord(0, 0));
    for (sint16 y = 0; y < 5; y++)
        for (sint16 x = 0; x < 5; x++) world.calc_climate(koord(x, y), false);
    EXPECT_EQ(world.access(koord(0, 0))->get_climate(), water_climate);
    EXPECT_EQ(world.access(koord(1, 1))->get_climate(), desert_climate);
    EXPECT_EQ(world.access(koord(2, 2))->get_climate(), world.get_climate_at_height(-2));
    world.calc_climate(koord(-1, 3), true); // outside: nothing
}

TEST_F(terrain_test, winter_snowline_change_moves_the_snowline_but_not_the_season) {
    make_map(4, 4);
    world.recalc_season_snowline(false);
    const uint8 season = world.get_season();
    world.get_settings().set_winter_snowline((sint16)(world.get_settings().get_winter_snowline() - 3));
    world.recalc_season_snowline(true);
    EXPECT_EQ(world.get_season(), season);
    EXPECT_EQ(world.get_pending_season_change(), 0);
    EXPECT_EQ(world.get_pending_snowline_change(), 1);
}

TEST_F(terrain_test, neighbour_heights_at_the_map_edge) {
    land(3, 3, 1);
    world.set_grid_hgt(koord(0, 0), 3);
    world.set_water_hgt(koord(0, 0), 2);
    sint8 h[8][4];
    world.get_neighbour_heights(koord(0, 0), h);
    const sint8 gw = world.get_groundwater();
    // North-west: only its south-east corner is shared, the grid point (0, 0).
    EXPECT_EQ(h[0][1], 3);
    EXPECT_EQ(h[0][0], gw);
    EXPECT_EQ(h[0][2], gw);
    // West: south-east = (0, 1) at 1 raised to the water height 2; north-east = (0, 0).
    EXPECT_EQ(h[1][1], 2);
    EXPECT_EQ(h[1][2], 3);
    EXPECT_EQ(h[1][0], gw);
    // South lies inside the map: its own ground corners.
    for (int c = 0; c < 4; c++) EXPECT_EQ(h[3][c], 1);
}

TEST_F(terrain_test, neighbour_heights_give_each_corner_of_every_slope) {
    // Every slope of four base-3 digits on the eight neighbours in turn, and a slope byte beyond
    // them (as a corrupt ground might hold) read digit by digit.
    land(3, 3, 2);
    static const int weight[4] = {1, 3, 9, 27};
    for (const int slope : {0, 1, 2, 3, 8, 26, 27, 40, 53, 72, 80, 81, 100, 127, -1, -128}) {
        for (int n = 0; n < 8; n++) {
            SCOPED_TRACE(testing::Message() << "slope " << slope << ", neighbour " << n);
            grund_t* gr = world.lookup_kartenboden(koord(1, 1) + koord::neighbours[n]);
            gr->set_grund_hang((slope_t::type)slope);
            sint8 h[8][4];
            world.get_neighbour_heights(koord(1, 1), h);
            for (int c = 0; c < 4; c++)
                EXPECT_EQ(h[n][c], (sint8)(2 + ((slope_t::type)slope / weight[c]) % 3)) << "corner " << c;
            gr->set_grund_hang(slope_t::flat);
        }
    }
}

TEST_F(terrain_test, natural_slope_from_neighbours) {
    land(3, 3, 0);
    // Raise the east neighbour's ground by one: the centre's east corners follow halfway.
    grund_t* east = world.lookup_kartenboden(2, 1);
    east->set_pos(koord3d(2, 1, 1));
    sint8 nh = 0;
    slope_t::type s = world.recalc_natural_slope(koord(1, 1), nh);
    // South-east and north-east corners take the mean of three: (0 + 0 + 1) rounds to 0.
    EXPECT_EQ(s, slope_t::flat);
    EXPECT_EQ(nh, 0);
    for (sint16 y : {0, 2}) world.lookup_kartenboden(2, y)->set_pos(koord3d(2, y, 1));
    s = world.recalc_natural_slope(koord(1, 1), nh);
    EXPECT_EQ(s, (slope_t::type)(3 + 9)); // south-east and north-east raised
    EXPECT_EQ(nh, 0);

    // The east column at 3: the east corners' mean (0 + 3 + 3) gives 2, a spread that
    // single-height grounds cannot show.
    for (sint16 y = 0; y < 3; y++) world.lookup_kartenboden(2, y)->set_pos(koord3d(2, y, 3));
    const bool saved_double = ground_desc_t::double_grounds;
    ground_desc_t::double_grounds = false;
    s = world.recalc_natural_slope(koord(1, 1), nh);
    EXPECT_EQ(s, slope_t::flat);
    EXPECT_EQ(nh, 0);
    ground_desc_t::double_grounds = saved_double;

    EXPECT_EQ(world.recalc_natural_slope(koord(7, 7), nh), slope_t::flat);
}

TEST_F(terrain_test, foundations_do_not_count_for_the_natural_slope) {
    land(3, 3, 0);
    // East at 1 on a building foundation; north-east and south-east at 1 on plain land: the
    // east corners take the plain neighbours alone (1 + 0) / 2 and (0 + 1) / 2, rounded down.
    world.access(koord(2, 1))->kartenboden_setzen(new fundament_t(koord3d(2, 1, 1), slope_t::flat), true);
    for (sint16 y : {0, 2}) world.lookup_kartenboden(2, y)->set_pos(koord3d(2, y, 1));
    sint8 nh = 5;
    EXPECT_EQ(world.recalc_natural_slope(koord(1, 1), nh), slope_t::flat);
    EXPECT_EQ(nh, 0);
    // Every neighbour of the east corners on a foundation: all three count again, mean 1.
    for (koord k : {koord(2, 0), koord(2, 2), koord(1, 0), koord(1, 2)})
        world.access(k)->kartenboden_setzen(new fundament_t(koord3d(k, 1), slope_t::flat), true);
    EXPECT_EQ(world.recalc_natural_slope(koord(1, 1), nh), (slope_t::type)(3 + 9));
}

TEST_F(terrain_test, grid_slope_and_water_rectangles) {
    land(3, 3, 0);
    world.set_grid_hgt(koord(1, 0), 1); // north-east corner of (0, 0)
    EXPECT_EQ(world.calc_natural_slope(koord(0, 0)), (slope_t::type)9);
    EXPECT_EQ(world.calc_natural_slope(koord(-1, 0)), slope_t::flat);
    for (sint16 y = 0; y < 3; y++)
        for (sint16 x = 0; x < 3; x++) world.set_water_hgt(koord(x, y), 1);
    EXPECT_TRUE(world.is_water(koord(0, 0), koord(3, 3)));
    EXPECT_FALSE(world.is_water(koord(1, 1), koord(3, 1))); // past the last column
    world.set_grid_hgt(koord(2, 2), 2);
    EXPECT_FALSE(world.is_water(koord(1, 1), koord(1, 1)));
}

TEST_F(terrain_test, transitions_blend_only_into_higher_climates_and_water) {
    land(3, 3, 0);
    const struct {
        climate neighbour;
        bool transition;
    } cases[] = {{desert_climate, false}, {tundra_climate, true}, {water_climate, true}};
    for (const auto& t : cases) {
        for (sint16 y = 0; y < 3; y++)
            for (sint16 x = 0; x < 3; x++) world.access(koord(x, y))->set_climate(temperate_climate);
        world.access(koord(2, 1))->set_climate(t.neighbour); // east of the centre
        world.recalc_transitions(koord(1, 1));
        const planquadrat_t* pl = world.access(koord(1, 1));
        EXPECT_EQ(pl->get_climate_transition_flag(), t.transition) << t.neighbour;
        // The east neighbour touches the south-east and north-east corners.
        EXPECT_EQ(pl->get_climate_corners(), t.transition ? 2 + 4 : 0) << t.neighbour;
    }
    // A neighbour at another height does not blend.
    world.lookup_kartenboden(2, 1)->set_pos(koord3d(2, 1, 3));
    world.recalc_transitions(koord(1, 1));
    EXPECT_EQ(world.access(koord(1, 1))->get_climate_corners(), 0);

    world.access(koord(0, 0))->set_climate_corners(8);
    world.rotate_transitions(koord(0, 0));
    EXPECT_EQ(world.access(koord(0, 0))->get_climate_corners(), 4);
    world.recalc_transitions(koord(-5, 0)); // outside: nothing
}

TEST_F(terrain_test, transitions_of_rough_land_follow_each_corners_neighbours_at_its_height) {
    // Grounds of random heights, slopes and climates: every square, inside the map and on its
    // edge, blends a corner where a neighbour meeting it at the corner's height has a higher
    // climate or water.
    land(9, 7, 0);
    uint32 v = 12345;
    auto next = [&](uint32 n) {
        v = v * 1103515245u + 12345u;
        return (v >> 16) % n;
    };
    for (sint16 y = 0; y < 7; y++)
        for (sint16 x = 0; x < 9; x++) {
            grund_t* gr = world.lookup_kartenboden(x, y);
            gr->set_pos(koord3d(x, y, (sint8)next(3)));
            gr->set_grund_hang((slope_t::type)next(81));
            world.access(koord(x, y))->set_climate((climate)next(MAX_CLIMATES));
        }
    static const int weight[4] = {1, 3, 9, 27};
    for (sint16 y = 0; y < 7; y++)
        for (sint16 x = 0; x < 9; x++) {
            const koord k(x, y);
            const planquadrat_t* pl = world.access(k);
            const grund_t* gr = pl->get_kartenboden();
            sint8 nh[8][4];
            world.get_neighbour_heights(k, nh);
            uint8 expected = 0;
            for (int i = 0; i < 4; i++) {
                const int h = gr->get_hoehe() + (gr->get_grund_hang() / weight[i]) % 3;
                bool blend = false;
                for (int j = 1; j <= 3; j++) {
                    const int n = (2 * i + j) % 8;
                    const climate c =
                        world.access(world.get_closest_coordinate(k + koord::neighbours[n]))->get_climate();
                    if (nh[n][(i + j) % 4] == h && (c > pl->get_climate() || c == water_climate))
                        blend = true;
                }
                if (blend) expected |= (uint8)(1 << i);
            }
            world.recalc_transitions(k);
            EXPECT_EQ(pl->get_climate_corners(), expected) << x << "," << y;
        }
}

TEST_F(terrain_test, loops_split_rows_into_bands_and_columns_into_chunks) {
    const struct {
        int threads;
        sint16 w, h;
        uint8 flags;
        std::vector<std::pair<int, int>> bands;
        int x_step, x_end;
    } cases[] = {{1, 70, 5, 0, {{0, 5}}, 64, 70},
                 {3, 10, 10, 0, {{0, 3}, {3, 6}, {6, 10}}, 3, 10},
                 {4, 64, 32, karte_t::GRIDS_FLAG, {{0, 8}, {8, 16}, {16, 24}, {24, 33}}, 16, 65},
                 {4, 300, 12, karte_t::SYNCX_FLAG, {{0, 3}, {3, 6}, {6, 9}, {9, 12}}, 64, 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.threads << " threads, " << c.w << "x" << c.h);
        make_map(c.w, c.h);
        env_t::num_threads = (uint8)c.threads;
        std::mutex lock;
        std::vector<std::tuple<int, int, int, int>> calls;
        std::set<std::pair<int, int>> done; // (band start, chunk start) finished
        bool out_of_order = false;
        const uint32 seed = get_random_seed();
        world.world_xy_loop(
            [&](sint16 x0, sint16 x1, sint16 y0, sint16 y1) {
                {
                    std::lock_guard<std::mutex> g(lock);
                    calls.emplace_back(x0, x1, y0, y1);
                    // The band above must have finished this chunk already.
                    if ((c.flags & karte_t::SYNCX_FLAG) && y0 > 0) {
                        const auto above = std::find_if(c.bands.begin(), c.bands.end(),
                                                        [&](auto b) { return b.second == y0; });
                        if (above == c.bands.end() || !done.count({above->first, x0})) out_of_order = true;
                    }
                }
                // The body runs with the game's generator locked.
                EXPECT_TRUE(get_random_mode() & INTERACTIVE_RANDOM);
                std::lock_guard<std::mutex> g(lock);
                done.insert({y0, x0});
            },
            c.flags);
        EXPECT_FALSE(get_random_mode() & INTERACTIVE_RANDOM);
        EXPECT_EQ(get_random_seed(), seed);
        EXPECT_FALSE(out_of_order);
        typedef std::set<std::tuple<int, int, int, int>> call_set;
        call_set expected;
        for (auto b : c.bands)
            for (int x = 0; x < c.x_end; x += c.x_step)
                expected.insert({x, std::min(x + c.x_step, c.x_end), b.first, b.second});
        EXPECT_EQ(call_set(calls.begin(), calls.end()), expected);
        EXPECT_EQ(calls.size(), expected.size());
    }
}

TEST_F(terrain_test, loops_over_the_map_refresh_every_square) {
    for (int threads : {1, 4}) {
        land(40, 30, 0);
        env_t::num_threads = (uint8)threads;
        for (sint16 y = 0; y < 30; y++)
            for (sint16 x = 0; x < 40; x++) world.access(koord(x, y))->set_climate_corners(15);
        world.world_xy_loop(&karte_t::recalc_transitions_loop, karte_t::SYNCX_FLAG);
        int untouched = 0;
        for (sint16 y = 0; y < 30; y++)
            for (sint16 x = 0; x < 40; x++)
                untouched += world.access(koord(x, y))->get_climate_corners() == 15;
        EXPECT_EQ(untouched, 0) << threads;
        world.update_map();
        EXPECT_TRUE(world.is_dirty());
    }
}

TEST_F(terrain_test, flat_grounds_stand_on_the_lowest_corner_and_sea_level_is_water) {
    make_map(4, 3);
    const sint8 gw = world.get_groundwater();
    for (sint16 y = 0; y <= 3; y++)
        for (sint16 x = 2; x <= 4; x++) world.set_grid_hgt(koord(x, y), 0);
    world.create_flat_grounds();
    for (sint16 y = 0; y < 3; y++)
        for (sint16 x = 0; x < 4; x++) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            const grund_t* gr = world.lookup_kartenboden(x, y);
            ASSERT_NE(gr, nullptr);
            EXPECT_EQ(gr->get_grund_hang(), slope_t::flat);
            EXPECT_EQ(gr->is_water(), x < 2);
            EXPECT_EQ(gr->get_hoehe(), x < 2 ? gw : 0);
            EXPECT_EQ(world.access(koord(x, y))->get_climate(),
                      x < 2 ? water_climate : world.get_climate_at_height(0));
        }
    EXPECT_EQ(world.get_min_height(), gw);
    EXPECT_EQ(world.get_max_height(), 0);
    EXPECT_EQ(ground_desc_t::world, &world);
}

} // namespace
