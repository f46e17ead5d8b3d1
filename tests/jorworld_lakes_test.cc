// The final shaping of new terrain on small hand-written height grids: the clean-up of grid
// steps and grounds, lakes in closed basins, and beaches.
#include <cstdlib>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "boden/boden.h"
#include "boden/wasser.h"
#include "descriptor/ground_desc.h"
#include "jorworld_lake_search.h"
#include "world_fixture.h"

namespace {

class lakes_test : public world_test_t {
protected:
    bool saved_double = ground_desc_t::double_grounds;
    uint8 saved_threads = env_t::num_threads;
    sint8 gw = 0;

    void TearDown() override {
        ground_desc_t::double_grounds = saved_double;
        ground_desc_t::world = nullptr;
        env_t::num_threads = saved_threads;
        world_test_t::TearDown();
    }
    // A new map as world creation leaves it before the clean-up: the grid from f (relative
    // to groundwater), every water height at groundwater, one flat ground per square.
    void raw_map(sint16 w, sint16 h, const std::function<int(int, int)>& f, bool doubles = false) {
        ground_desc_t::double_grounds = doubles;
        make_map(w, h);
        gw = world.get_groundwater();
        world.init_height_to_climate();
        ground_desc_t::world = &world;
        for (sint16 y = 0; y <= h; y++)
            for (sint16 x = 0; x <= w; x++) world.set_grid_hgt(koord(x, y), (sint8)(gw + f(x, y)));
        world.world_xy_loop(&karte_t::create_grounds_loop, 0);
    }
    int max_step() const {
        const koord size = world.get_size();
        int worst = 0;
        for (sint16 y = 0; y <= size.y; y++)
            for (sint16 x = 0; x <= size.x; x++)
                for (const koord& d : koord::neighbours) {
                    const koord n = koord(x, y) + d;
                    if (world.is_within_grid_limits(n))
                        worst =
                            std::max(worst, std::abs(world.lookup_hgt(koord(x, y)) - world.lookup_hgt(n)));
                }
        return worst;
    }
    // Flat land at groundwater with climates; then the listed squares become sea. Desert
    // comes only from the beach rule, the land one above the sea is tropic.
    void shore_map(sint16 w, sint16 h, const std::vector<koord>& water) {
        ground_desc_t::double_grounds = false;
        make_map(w, h);
        gw = world.get_groundwater();
        world.get_settings().set_climate_border(desert_climate, (sint16)(gw - 1));
        for (int c = tropic_climate; c <= arctic_climate; c++)
            world.get_settings().set_climate_border(c, (sint16)(gw + 2 * c));
        for (sint16 y = 0; y < h; y++)
            for (sint16 x = 0; x < w; x++) world.set_water_hgt(koord(x, y), (sint8)(gw - 4));
        world.create_flat_grounds();
        for (const koord k : water) {
            world.set_water_hgt(k, gw);
            for (const koord d : {koord(0, 0), koord(1, 0), koord(0, 1), koord(1, 1)})
                world.set_grid_hgt(k + d, (sint8)(gw - 1));
            world.access(k)->kartenboden_setzen(new wasser_t(koord3d(k, gw)), false);
        }
        for (sint16 y = 0; y < h; y++)
            for (sint16 x = 0; x < w; x++) world.calc_climate(koord(x, y), false);
    }
};

TEST_F(lakes_test, cleanup_limits_grid_steps_raising_the_low_side) {
    for (const bool doubles : {false, true}) {
        SCOPED_TRACE(doubles ? "double slopes" : "single slopes");
        // A cliff of three steps between columns 3 and 4.
        raw_map(
            8, 4, [](int x, int) { return x <= 3 ? 5 : 2; }, doubles);
        env_t::num_threads = 3;
        world.cleanup_karte(0, 0);
        const int m = doubles ? 2 : 1;
        EXPECT_LE(max_step(), m);
        for (sint16 y = 0; y <= 4; y++) {
            EXPECT_EQ(world.lookup_hgt(koord(3, y)), gw + 5); // the high side keeps its height
            EXPECT_EQ(world.lookup_hgt(koord(4, y)), gw + 5 - m);
            EXPECT_EQ(world.lookup_hgt(koord(8, y)), gw + 2);
        }
        for (sint16 y = 0; y < 4; y++)
            for (sint16 x = 0; x < 8; x++) {
                const koord k(x, y);
                const grund_t* gr = world.lookup_kartenboden(k);
                ASSERT_FALSE(gr->is_water());
                EXPECT_EQ(gr->get_hoehe(), world.min_hgt(k));
                EXPECT_EQ(gr->get_grund_hang(), world.calc_natural_slope(k));
                EXPECT_EQ(world.get_water_hgt(k), gw - 4);
            }
    }
}

TEST_F(lakes_test, cleanup_spreads_grid_steps_as_raising_point_by_point_does) {
    // Rough grids with cliffs both ways, spikes and pits, and one with a point at the top height:
    // the heights must be those of raising each point by one in map order, the neighbours
    // following, then lowering all by one.
    struct grid_case_t {
        uint32 seed;
        int scale;
        bool doubles;
        bool top_point;
    };
    for (const grid_case_t& c : {grid_case_t{1, 9, false, false}, grid_case_t{2, 20, true, false},
                                 grid_case_t{3, 40, false, false}, grid_case_t{4, 12, false, true}}) {
        SCOPED_TRACE(c.seed);
        const sint16 w = 23, h = 17;
        auto f = [&](int x, int y) {
            uint32 v = (uint32)x * 73856093u ^ (uint32)y * 19349663u ^ c.seed * 83492791u;
            v = (v ^ (v >> 13)) * 0x5bd1e995u;
            const int spike = (v >> 8) % 11 == 0 ? c.scale : 0;
            return (x < 9 ? 6 : 0) + (int)((v >> 16) % (uint32)c.scale) - c.scale / 2 + spike;
        };
        raw_map(w, h, f, c.doubles);
        if (c.top_point) world.set_grid_hgt(koord(5, 5), 127);
        std::vector<sint8> expected;
        for (sint16 y = 0; y <= h; y++)
            for (sint16 x = 0; x <= w; x++) expected.push_back(world.lookup_hgt(koord(x, y)));
        const std::vector<sint8> start = expected;
        for (sint16 y = 0; y <= h; y++)
            for (sint16 x = 0; x <= w; x++)
                world.raise_grid_to(x, y, (sint8)(start[(size_t)(x + y * (w + 1))] + 1));
        for (sint16 y = 0; y <= h; y++)
            for (sint16 x = 0; x <= w; x++)
                expected[(size_t)(x + y * (w + 1))] = (sint8)(world.lookup_hgt(koord(x, y)) - 1);
        raw_map(w, h, f, c.doubles);
        if (c.top_point) world.set_grid_hgt(koord(5, 5), 127);
        world.cleanup_karte(0, 0);
        for (sint16 y = 0; y <= h; y++)
            for (sint16 x = 0; x <= w; x++)
                ASSERT_EQ(world.lookup_hgt(koord(x, y)), expected[(size_t)(x + y * (w + 1))])
                    << x << "," << y;
    }
}

TEST_F(lakes_test, cleanup_of_an_enlargement_leaves_the_old_area_alone) {
    // The old 4 x 4 area at 5 with a hill point the clean-up would spread; new land at 1.
    raw_map(8, 6, [](int x, int y) { return x <= 4 && y <= 4 ? (x == 2 && y == 2 ? 7 : 5) : 1; });
    const grund_t* old_ground = world.lookup_kartenboden(2, 2);
    world.cleanup_karte(4, 4);
    EXPECT_EQ(world.lookup_hgt(koord(2, 2)), gw + 7);
    EXPECT_EQ(world.lookup_hgt(koord(1, 1)), gw + 5);
    EXPECT_EQ(world.lookup_kartenboden(2, 2), old_ground);
    EXPECT_EQ(world.lookup_kartenboden(2, 2)->get_grund_hang(), slope_t::flat);
    // New squares east and south of the old area got their natural slopes.
    for (const koord k : {koord(5, 1), koord(6, 5), koord(1, 5)}) {
        EXPECT_EQ(world.lookup_kartenboden(k)->get_hoehe(), world.min_hgt(k)) << k.x << "," << k.y;
        EXPECT_EQ(world.lookup_kartenboden(k)->get_grund_hang(), world.calc_natural_slope(k))
            << k.x << "," << k.y;
    }
    EXPECT_LE(std::abs(world.lookup_hgt(koord(6, 1)) - world.lookup_hgt(koord(7, 1))), 1);
}

TEST_F(lakes_test, cleanup_makes_water_and_shore_slopes) {
    // Rows of grid points: two above the water, two below it (double slopes).
    raw_map(
        3, 3, [](int, int y) { return y <= 1 ? 1 : -1; }, true);
    world.cleanup_karte(0, 0);
    // The shore square reaching below the water becomes land on the water level, its
    // southern corners lifted to it.
    const grund_t* shore = world.lookup_kartenboden(1, 1);
    EXPECT_FALSE(shore->is_water());
    EXPECT_EQ(shore->get_hoehe(), gw);
    EXPECT_EQ(shore->get_grund_hang(), 9 + 27);
    EXPECT_EQ(world.get_water_hgt(koord(1, 1)), gw - 4);
    EXPECT_FALSE(world.lookup_kartenboden(1, 0)->is_water());
    EXPECT_EQ(world.lookup_kartenboden(1, 0)->get_hoehe(), gw + 1);
    const grund_t* sea = world.lookup_kartenboden(1, 2);
    EXPECT_TRUE(sea->is_water());
    EXPECT_EQ(sea->get_hoehe(), gw);
    EXPECT_EQ(world.get_water_hgt(koord(1, 2)), gw);
}

// A plateau at groundwater + top with a ring one lower and a centre point two lower, and
// optionally a valley from the centre to the western edge.
int basin(int x, int y, int top, bool valley) {
    if (valley && y == 4 && x <= 4) return top - 2;
    if (valley && (y == 3 || y == 5) && x <= 5) return top - 1;
    if (x == 4 && y == 4) return top - 2;
    if (x >= 3 && x <= 5 && y >= 3 && y <= 5) return top - 1;
    return top;
}

TEST_F(lakes_test, closed_basins_fill_up_to_their_rim) {
    // A sea-level pit in a plateau two above: it floods one level at a time up to the rim.
    raw_map(10, 10, [](int x, int y) { return basin(x, y, 2, false); });
    world.cleanup_karte(0, 0);
    world.create_lakes(0, 0);
    for (sint16 y = 0; y < 10; y++)
        for (sint16 x = 0; x < 10; x++) {
            const koord k(x, y);
            const bool lake = x >= 2 && x <= 5 && y >= 2 && y <= 5;
            EXPECT_EQ(world.lookup_kartenboden(k)->is_water(), lake) << x << "," << y;
            EXPECT_EQ(world.get_water_hgt(k), lake ? gw + 2 : gw - 4) << x << "," << y;
        }
    // A deep cone: the levels stop at groundwater + 7.
    raw_map(20, 20, [](int x, int y) { return std::max(std::abs(x - 10), std::abs(y - 10)); });
    world.cleanup_karte(0, 0);
    world.create_lakes(0, 0);
    EXPECT_TRUE(world.lookup_kartenboden(10, 10)->is_water());
    EXPECT_EQ(world.get_water_hgt(koord(10, 10)), gw + 7);
    EXPECT_EQ(world.get_water_hgt(koord(4, 10)), gw + 7);
    EXPECT_FALSE(world.lookup_kartenboden(2, 10)->is_water());
    EXPECT_EQ(world.get_water_hgt(koord(2, 10)), gw - 4);
    // An enlargement never makes lakes.
    raw_map(10, 10, [](int x, int y) { return basin(x, y, 2, false); });
    world.cleanup_karte(0, 0);
    world.create_lakes(5, 0);
    EXPECT_FALSE(world.lookup_kartenboden(4, 4)->is_water());
}

TEST_F(lakes_test, runs_along_rows_flood_what_the_square_search_floods) {
    // Rough terrain full of pits, passes one square wide, diagonal links and basins that join
    // or reach the edge at higher levels: both searches must leave the same water and grounds.
    struct state_t {
        std::vector<sint8> water, ground;
        int lakes = 0, levels = 0;
    };
    auto lakes = [&](sint16 w, sint16 h, uint32 seed, int scale, bool by_spans) {
        raw_map(w, h, [&](int x, int y) {
            uint32 v = (uint32)x * 73856093u ^ (uint32)y * 19349663u ^ seed;
            v = (v ^ (v >> 13)) * 0x5bd1e995u;
            // Bowls of a side of cell squares with saddles between them, and noise on top.
            const int cell = 6 + (int)(seed % 3) * 2, off = (int)(seed % 7);
            const int bowl =
                std::max(std::abs((x + off) % cell - cell / 2), std::abs((y + off) % cell - cell / 2));
            return bowl + (int)((v >> 16) % (uint32)scale) - scale / 2;
        });
        world.cleanup_karte(0, 0);
        lake_search_t::by_spans = by_spans;
        world.create_lakes(0, 0);
        lake_search_t::by_spans = true;
        state_t st;
        std::vector<bool> level_seen(16);
        for (sint16 y = 0; y < h; y++)
            for (sint16 x = 0; x < w; x++) {
                const grund_t* gr = world.lookup_kartenboden(x, y);
                const sint8 water = world.get_water_hgt(koord(x, y));
                st.water.push_back(water);
                st.ground.push_back((sint8)(gr->get_hoehe() * 4 + gr->is_water()));
                if (water > gw && water - gw < 16) {
                    st.lakes++;
                    level_seen[(size_t)(water - gw)] = true;
                }
            }
        for (const bool b : level_seen) st.levels += b;
        return st;
    };
    int lakes_seen = 0, most_levels = 0;
    for (const uint32 seed : {1u, 7u, 42u, 1234u, 99991u}) {
        for (const int scale : {1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " scale " << scale);
            const sint16 w = (sint16)(24 + seed % 29), h = (sint16)(20 + seed % 17);
            const state_t plain = lakes(w, h, seed, scale, false);
            const state_t runs = lakes(w, h, seed, scale, true);
            EXPECT_EQ(plain.water, runs.water);
            EXPECT_EQ(plain.ground, runs.ground);
            lakes_seen += plain.lakes;
            most_levels = std::max(most_levels, plain.levels);
        }
    }
    // The terrain is rough enough to flood many squares at several levels.
    EXPECT_GT(lakes_seen, 200);
    EXPECT_GE(most_levels, 3);
}

TEST_F(lakes_test, runs_along_rows_follow_diagonal_links_and_cut_squares_as_the_square_search) {
    // Low squares ('o', at groundwater) in a plateau three above, set square by square: pits
    // drained by chains of diagonal steps, and a first low square whose neighbours split into a
    // pocket and a channel to the edge. Each layout also turned over left to right and top to
    // bottom, so that every diagonal and every order of the split occurs.
    const std::vector<std::vector<std::string>> layouts = {
        {"............", ".oo.........", ".oo.........", "...o........", "....o.......", ".....o......",
         "......o.....", ".......o....", "........oooo", "............"},
        {"............", ".oo.........", ".oo.........", "...o........", "....o.......", ".....o......",
         "......o.....", ".......o....", "............", "............"},
        {"............", "............", "...o........", "..o.o.......", ".o...o......", "......oooooo",
         "............", "............"},
    };
    auto run = [&](const std::vector<std::string>& rows, bool by_spans) {
        const sint16 w = (sint16)rows[0].size(), h = (sint16)rows.size();
        ground_desc_t::double_grounds = false;
        make_map(w, h);
        gw = world.get_groundwater();
        world.init_height_to_climate();
        ground_desc_t::world = &world;
        for (sint16 y = 0; y <= h; y++)
            for (sint16 x = 0; x <= w; x++) world.set_grid_hgt(koord(x, y), (sint8)(gw + 3));
        for (sint16 y = 0; y < h; y++)
            for (sint16 x = 0; x < w; x++) {
                const koord k(x, y);
                const bool low = rows[(size_t)y][(size_t)x] == 'o';
                if (low) world.set_grid_hgt(k, gw);
                world.set_water_hgt(k, (sint8)(gw - 4));
                world.access(k)->kartenboden_setzen(new boden_t(koord3d(k, low ? gw : gw + 3), slope_t::flat),
                                                    true);
            }
        lake_search_t::by_spans = by_spans;
        world.create_lakes(0, 0);
        lake_search_t::by_spans = true;
        std::vector<sint8> water;
        for (sint16 y = 0; y < h; y++)
            for (sint16 x = 0; x < w; x++) water.push_back(world.get_water_hgt(koord(x, y)));
        return water;
    };
    int flooded = 0, dry = 0;
    for (size_t i = 0; i < layouts.size(); i++)
        for (int turn = 0; turn < 4; turn++) {
            SCOPED_TRACE(testing::Message() << "layout " << i << " turned " << turn);
            std::vector<std::string> rows = layouts[i];
            if (turn & 1)
                for (std::string& r : rows) std::reverse(r.begin(), r.end());
            if (turn & 2) std::reverse(rows.begin(), rows.end());
            const std::vector<sint8> plain = run(rows, false);
            EXPECT_EQ(run(rows, true), plain);
            for (size_t k = 0; k < plain.size(); k++)
                if (rows[k / rows[0].size()][k % rows[0].size()] == 'o') (plain[k] > gw ? flooded : dry)++;
        }
    // The drained pits stay dry, the closed ones and the pocket hold water.
    EXPECT_GT(flooded, 20);
    EXPECT_GT(dry, 40);
}

TEST_F(lakes_test, basins_that_drain_or_lie_too_high_stay_dry) {
    const struct {
        const char* what;
        int top;
        bool valley;
    } cases[] = {
        {"valley to the map edge", 2, true},
        {"above groundwater + 8", 12, false},
        {"no sea-level start", 4, false}, // levels end at the first one that floods nothing
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        raw_map(10, 10, [&](int x, int y) { return basin(x, y, t.top, t.valley); });
        world.cleanup_karte(0, 0);
        world.create_lakes(0, 0);
        for (sint16 y = 0; y < 10; y++)
            for (sint16 x = 0; x < 10; x++) {
                EXPECT_FALSE(world.lookup_kartenboden(x, y)->is_water()) << x << "," << y;
                EXPECT_EQ(world.get_water_hgt(koord(x, y)), gw - 4) << x << "," << y;
            }
    }
    // Maps of fewer than three rows have no inner squares to start from.
    raw_map(6, 2, [](int, int) { return 3; });
    world.cleanup_karte(0, 0);
    world.create_lakes(0, 0);
    EXPECT_FALSE(world.lookup_kartenboden(2, 1)->is_water());
}

TEST_F(lakes_test, water_correction_is_needed_exactly_where_it_changes_the_square) {
    // Sloped land and sea from the clean-up, then water heights scattered around the grounds:
    // every branch of the correction (land drowned, sea drained, sea level moved, shore land
    // lifted to the water) occurs somewhere.
    for (const bool doubles : {false, true}) {
        SCOPED_TRACE(doubles ? "double slopes" : "single slopes");
        raw_map(
            12, 12, [](int x, int y) { return (x * 7 + y * 13 + x * y) % 6 - 2; }, doubles);
        world.cleanup_karte(0, 0);
        int needed = 0, kept = 0;
        for (sint16 y = 0; y < 12; y++)
            for (sint16 x = 0; x < 12; x++) {
                const koord k(x, y);
                world.set_water_hgt(k, (sint8)(gw + (x * 5 + y * 3) % 7 - 3));
                planquadrat_t* pl = world.access(k);
                const grund_t* before = pl->get_kartenboden();
                const sint8 h = before->get_hoehe();
                const slope_t::type slope = before->get_grund_hang();
                const bool needs = pl->needs_water_correction();
                pl->correct_water();
                const grund_t* after = pl->get_kartenboden();
                const bool changed =
                    after != before || after->get_hoehe() != h || after->get_grund_hang() != slope;
                EXPECT_EQ(needs, changed) << x << "," << y;
                (needs ? needed : kept)++;
            }
        EXPECT_GT(needed, 10);
        EXPECT_GT(kept, 10);
    }
}

TEST_F(lakes_test, basin_search_marks_what_it_reached) {
    raw_map(10, 10, [](int x, int y) { return basin(x, y, 4, false); });
    world.cleanup_karte(0, 0);
    std::vector<sint8> stage(100, -1), ours(100, 7);
    EXPECT_TRUE(world.can_flood_to_depth(koord(4, 4), (sint8)(gw + 3), stage.data(), ours.data()));
    int marked = 0;
    for (int i = 0; i < 100; i++) {
        marked += stage[(size_t)i] >= 0;
        EXPECT_EQ(stage[(size_t)i] >= 0, ours[(size_t)i] >= 0);
    }
    EXPECT_EQ(marked, 4);
    EXPECT_FALSE(world.can_flood_to_depth(koord(4, 4), (sint8)(gw + 5), stage.data(), nullptr));
    EXPECT_FALSE(world.can_flood_to_depth(koord::invalid, (sint8)(gw + 3), stage.data(), nullptr));
    EXPECT_FALSE(world.can_flood_to_depth(koord(4, 4), (sint8)(gw - 4), stage.data(), nullptr));
}

TEST_F(lakes_test, beaches_widen_bays_and_leave_straits_open) {
    // A one-square inlet from the sea in columns 0 and 1.
    const std::vector<koord> inlet = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 0},
                                      {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 3}};
    const struct {
        const char* what;
        sint16 w, h;
        std::vector<koord> water;
        int xoff, yoff;
        koord probe;
        bool water_after;
        bool desert_after;
    } cases[] = {
        {"inlet", 6, 6, inlet, 0, 0, koord(2, 3), false, true},
        // The same inlet in the old part of an enlarged map, farther than 19 from its edges.
        {"inlet in the old map", 30, 30, inlet, 28, 28, koord(2, 3), true, false},
        // A channel between two seas: water on opposite sides counts double.
        {"strait",
         7,
         5,
         {{0, 0},
          {0, 1},
          {0, 2},
          {0, 3},
          {0, 4},
          {1, 2},
          {2, 2},
          {3, 2},
          {4, 2},
          {5, 2},
          {6, 0},
          {6, 1},
          {6, 2},
          {6, 3},
          {6, 4}},
         0,
         0,
         koord(3, 2),
         true,
         false},
        // A sea-level spit with five water neighbours is no beach.
        {"spit",
         5,
         5,
         {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 0}, {1, 1}, {1, 3}, {1, 4}},
         0,
         0,
         koord(1, 2),
         false,
         false},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        shore_map(t.w, t.h, t.water);
        ASSERT_NE(world.get_climate_at_height((sint16)(gw + 1)), desert_climate);
        world.create_beaches(t.xoff, t.yoff);
        const grund_t* gr = world.lookup_kartenboden(t.probe);
        EXPECT_EQ(gr->is_water(), t.water_after);
        EXPECT_EQ(gr->get_hoehe(), gw);
        if (!t.water_after) {
            EXPECT_EQ(world.access(t.probe)->get_climate() == desert_climate, t.desert_after);
        }
    }
    // The inlet's new land: water height just below the sea, corners up at sea level.
    shore_map(6, 6, {{0, 2}, {0, 3}, {0, 4}, {1, 2}, {1, 3}, {1, 4}, {2, 3}});
    world.create_beaches(0, 0);
    EXPECT_EQ(world.get_water_hgt(koord(2, 3)), gw - 1);
    EXPECT_EQ(world.min_hgt(koord(2, 3)), gw);
}

TEST_F(lakes_test, a_bay_made_beach_makes_the_water_behind_it_a_bay) {
    // An inlet three squares long from the sea in the south: its head is a bay, and each square
    // the beach takes leaves the next one a bay too, down to the sea.
    std::vector<koord> water = {{3, 2}, {3, 3}, {3, 4}};
    for (sint16 x = 0; x < 7; x++)
        for (sint16 y = 5; y < 7; y++) water.push_back(koord(x, y));
    shore_map(7, 7, water);
    world.create_beaches(0, 0);
    for (sint16 y = 2; y <= 4; y++) EXPECT_FALSE(world.lookup_kartenboden(3, y)->is_water()) << y;
    EXPECT_TRUE(world.lookup_kartenboden(3, 5)->is_water());
}

TEST_F(lakes_test, lone_beaches_lose_their_sand) {
    shore_map(6, 6, {{0, 1}, {0, 2}, {0, 3}});
    // One desert square far from the sea, and the shore next to it, which keeps its beach.
    world.access(koord(4, 4))->set_climate(desert_climate);
    ASSERT_EQ(world.access(koord(1, 2))->get_climate(), desert_climate);
    world.create_beaches(0, 0);
    EXPECT_EQ(world.access(koord(4, 4))->get_climate(), world.get_climate_at_height((sint16)(gw + 1)));
    EXPECT_EQ(world.access(koord(1, 2))->get_climate(), desert_climate);
}

} // namespace
