// Terraforming on small hand-made maps: the terraformer's spreading and checks, raising and
// lowering single tiles, the grid raise and lower of the land tools, flattening with its
// costs, and the plain grid spreading.
#include <algorithm>
#include <vector>

#include "boden/boden.h"
#include "boden/brueckenboden.h"
#include "boden/tunnelboden.h"
#include "boden/wasser.h"
#include "dataobj/scenario.h"
#include "descriptor/ground_desc.h"
#include "jortool.h"
#include "test_objects.h"
#include "utils/jorrandom.h"
#include "world_fixture.h"

namespace {

int corner(slope_t::type s, int c) {
    static const int weight[4] = {1, 3, 9, 27};
    return (s / weight[c]) % 3;
}

class terraform_test : public world_test_t {
protected:
    bool saved_double = ground_desc_t::double_grounds;
    sint8 gw = 0;

    void TearDown() override {
        ground_desc_t::double_grounds = saved_double;
        ground_desc_t::world = nullptr;
        world_test_t::TearDown();
    }
    // A w x h map of dry flat land at height z.
    void land(sint16 w, sint16 h, sint8 z, bool doubles = false) {
        ground_desc_t::double_grounds = doubles;
        make_map(w, h);
        gw = world.get_groundwater();
        for (sint16 y = 0; y <= h; y++)
            for (sint16 x = 0; x <= w; x++) world.set_grid_hgt(koord(x, y), z);
        for (sint16 y = 0; y < h; y++)
            for (sint16 x = 0; x < w; x++) world.set_water_hgt(koord(x, y), (sint8)(gw - 4));
        world.create_flat_grounds();
    }
    // Corner heights of a tile's surface (south-west, south-east, north-east, north-west).
    std::vector<int> corners(koord k) const {
        const grund_t* gr = world.lookup_kartenboden(k);
        std::vector<int> c;
        for (int i = 0; i < 4; i++) c.push_back(gr->get_hoehe() + corner(gr->get_grund_hang(), i));
        return c;
    }
    // Every land tile's corners equal the grid points they stand on, and no tile is steeper
    // than the allowed difference.
    void expect_consistent_land() const {
        const int m = ground_desc_t::double_grounds ? 2 : 1;
        const koord size = world.get_size();
        for (sint16 y = 0; y < size.y; y++) {
            for (sint16 x = 0; x < size.x; x++) {
                const koord k(x, y);
                ASSERT_FALSE(world.lookup_kartenboden(k)->is_water()) << x << "," << y;
                const std::vector<int> c = corners(k);
                const koord pt[4] = {koord(x, y + 1), koord(x + 1, y + 1), koord(x + 1, y), koord(x, y)};
                int lo = c[0], hi = c[0];
                for (int i = 0; i < 4; i++) {
                    EXPECT_EQ(c[i], world.lookup_hgt(pt[i])) << "tile " << x << "," << y << " corner " << i;
                    lo = std::min(lo, c[i]);
                    hi = std::max(hi, c[i]);
                }
                EXPECT_LE(hi - lo, m) << "tile " << x << "," << y;
            }
        }
    }
    std::vector<sint8> grid() const {
        std::vector<sint8> g;
        const koord size = world.get_size();
        for (sint16 y = 0; y <= size.y; y++)
            for (sint16 x = 0; x <= size.x; x++) g.push_back(world.lookup_hgt(koord(x, y)));
        return g;
    }
};

TEST_F(terraform_test, raising_one_corner_queues_the_four_tiles_that_share_it) {
    land(6, 6, 3);
    karte_t::terraformer_t digger(&world);
    digger.add_raise_node(2, 2, 3, 3, 3, 4);
    digger.iterate(true);
    std::vector<std::pair<int, int>> tiles;
    for (const auto& n : digger.get_list()) tiles.emplace_back(n.x, n.y);
    const std::vector<std::pair<int, int>> expected = {{1, 1}, {1, 2}, {2, 1}, {2, 2}};
    EXPECT_EQ(tiles, expected);
    EXPECT_EQ(digger.can_raise_all(nullptr), nullptr);
    EXPECT_EQ(digger.raise_all(), 4);
    // Each tile is a single slope up to the shared point (2, 2).
    EXPECT_EQ(world.lookup_kartenboden(2, 2)->get_grund_hang(), 27); // north-west up
    EXPECT_EQ(world.lookup_kartenboden(1, 2)->get_grund_hang(), 9);  // north-east up
    EXPECT_EQ(world.lookup_kartenboden(2, 1)->get_grund_hang(), 1);  // south-west up
    EXPECT_EQ(world.lookup_kartenboden(1, 1)->get_grund_hang(), 3);  // south-east up
    EXPECT_EQ(world.lookup_hgt(koord(2, 2)), 4);
    expect_consistent_land();

    // A request at or below the current corners changes nothing.
    EXPECT_EQ(world.raise_to(2, 2, 3, 3, 3, 4), 0);
    EXPECT_EQ(world.raise_to(4, 4, 2, 3, 1, 3), 0);
}

TEST_F(terraform_test, grid_operations_by_position) {
    // grid point, single or double slopes, raise: expected result and tile corner changed
    const struct {
        koord k;
        bool doubles;
        bool raise;
        int result;
        koord tile;
        int corner; // index sw, se, ne, nw
        int height;
    } cases[] = {
        {koord(3, 3), false, true, 1, koord(3, 3), 3, 6},  // inner point: four tiles, one step each
        {koord(3, 3), false, false, 1, koord(3, 3), 3, 4}, // the same down
        {koord(8, 8), false, true, 1, koord(7, 7), 1, 6},  // south-east map corner
        {koord(8, 3), false, true, 1, koord(7, 3), 2, 6},  // eastern border: north-east corner
        {koord(3, 8), false, true, 1, koord(3, 7), 0, 6},  // southern border: south-west corner
        {koord(0, 0), false, true, 1, koord(0, 0), 3, 6},  // cut at the map edge: one tile only
        {koord(9, 3), false, true, 0, koord(7, 3), 2, 5},  // outside the grid: nothing
        {koord(3, 3), true, true, 1, koord(3, 3), 3, 6},   // double slopes: one step as well
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(testing::Message() << "point " << t.k.x << "," << t.k.y << " doubles " << t.doubles);
        land(8, 8, 5, t.doubles);
        const char* err = "untouched";
        const int n = t.raise ? world.grid_raise(nullptr, t.k, err) : world.grid_lower(nullptr, t.k, err);
        EXPECT_EQ(n, t.result);
        if (t.result == 0) {
            EXPECT_STREQ(err, "untouched");
        } else {
            EXPECT_EQ(err, nullptr);
            EXPECT_TRUE(world.is_dirty());
        }
        EXPECT_EQ(corners(t.tile)[(size_t)t.corner], t.height);
        expect_consistent_land();
    }
    // The border points of the last column and row follow their tiles.
    land(8, 8, 5);
    const char* err = nullptr;
    world.grid_raise(nullptr, koord(8, 8), err);
    EXPECT_EQ(world.lookup_hgt(koord(8, 8)), 6);
    EXPECT_EQ(world.get_max_height(), 5); // the tile's base stays at 5
    world.grid_lower(nullptr, koord(4, 4), err);
    EXPECT_EQ(world.get_min_height(), 4);
}

TEST_F(terraform_test, repeated_raise_and_lower_keep_the_land_consistent) {
    for (const bool doubles : {false, true}) {
        SCOPED_TRACE(doubles ? "double slopes" : "single slopes");
        land(10, 10, 6, doubles);
        setjorrand(1234, 0);
        for (int i = 0; i < 120; i++) {
            const koord k((sint16)jorrand(11), (sint16)jorrand(11));
            const char* err = nullptr;
            if (jorrand(2)) {
                world.grid_raise(nullptr, k, err);
            } else {
                world.grid_lower(nullptr, k, err);
            }
            ASSERT_EQ(err, nullptr);
        }
        const std::vector<sint8> g = grid();
        EXPECT_GE(*std::max_element(g.begin(), g.end()) - *std::min_element(g.begin(), g.end()), 3);
        expect_consistent_land();
    }
}

TEST_F(terraform_test, refusals_change_nothing) {
    struct obstacle_t {
        const char* what;
        void (*place)(karte_t& w, koord k, sint8 z);
        bool raise;
        sint8 target;
    };
    const obstacle_t cases[] = {
        {"road", [](karte_t& w, koord k, sint8) { w.lookup_kartenboden(k)->set_flag(grund_t::has_way1); },
         true, 6},
        {"stop", [](karte_t& w, koord k, sint8) { w.lookup_kartenboden(k)->set_flag(grund_t::is_halt_flag); },
         false, 4},
        {"building",
         [](karte_t& w, koord k, sint8) {
             w.lookup_kartenboden(k)->obj_add(new test_obj_t(obj_t::gebaeude));
         },
         true, 6},
        // A bridge deck one level up: raising the ground to its height is refused.
        {"bridge deck",
         [](karte_t& w, koord k, sint8 z) {
             w.access(k)->boden_hinzufuegen(new brueckenboden_t(koord3d(k, (sint8)(z + 1)), 0, 0));
         },
         true, 7},
        // A tunnel two below: lowering closer than the clearance of two is refused.
        {"tunnel",
         [](karte_t& w, koord k, sint8 z) {
             w.access(k)->boden_hinzufuegen(new tunnelboden_t(koord3d(k, (sint8)(z - 2)), slope_t::flat));
         },
         false, 4},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        land(6, 6, 5);
        world.get_settings().set_way_height_clearance(2);
        // The obstacle stands on a tile the spreading reaches, not the one requested.
        t.place(world, koord(2, 3), 5);
        const std::vector<sint8> before = grid();
        karte_t::terraformer_t digger(&world);
        if (t.raise) {
            digger.add_raise_node(3, 3, t.target, t.target, t.target, t.target);
            digger.iterate(true);
            const char* err = digger.can_raise_all(nullptr);
            ASSERT_NE(err, nullptr);
            EXPECT_STREQ(err, "");
        } else {
            digger.add_lower_node(3, 3, t.target, t.target, t.target, t.target);
            digger.iterate(false);
            const char* err = digger.can_lower_all(nullptr);
            ASSERT_NE(err, nullptr);
            EXPECT_STREQ(err, "");
        }
        // The land tools' path: the refusal comes back and nothing moves.
        const char* err = nullptr;
        EXPECT_EQ(t.raise ? world.grid_raise(nullptr, koord(3, 3), err)
                          : world.grid_lower(nullptr, koord(3, 3), err),
                  0);
        EXPECT_STREQ(err, "");
        EXPECT_EQ(grid(), before);
        EXPECT_EQ(world.lookup_kartenboden(3, 3)->get_hoehe(), 5);
    }
    // Trees and other decorations do not stop terraforming.
    land(6, 6, 5);
    world.lookup_kartenboden(2, 3)->obj_add(new test_obj_t(obj_t::baum));
    EXPECT_TRUE(world.is_plan_height_changeable(2, 3));
    EXPECT_TRUE(world.is_plan_height_changeable(-1, 3));
}

TEST_F(terraform_test, a_raise_tested_as_it_spreads_agrees_with_the_spread_tested_after) {
    struct case_t {
        koord obstacle; // a road there; off the map for none
        sint8 target;
        bool deck; // a bridge deck two above the obstacle square instead of the road
    };
    const case_t cases[] = {
        {koord(-1, -1), 7, false}, {koord(3, 3), 6, false}, {koord(2, 3), 6, false},
        {koord(5, 3), 7, false},   {koord(6, 6), 7, false}, {koord(6, 6), 6, false},
        {koord(1, 3), 7, true},    {koord(1, 3), 6, true},  {koord(0, 0), 8, false},
    };
    auto nodes = [](const karte_t::terraformer_t& d) {
        std::vector<int> v;
        for (const auto& n : d.get_list()) v.insert(v.end(), {n.x, n.y, n.h[0], n.h[1], n.h[2], n.h[3]});
        return v;
    };
    int refused = 0;
    for (const case_t& c : cases) {
        SCOPED_TRACE(testing::Message() << c.obstacle.get_str() << " to " << int(c.target));
        land(8, 8, 5);
        if (world.is_within_limits(c.obstacle)) {
            if (c.deck) {
                world.access(c.obstacle)
                    ->boden_hinzufuegen(new brueckenboden_t(koord3d(c.obstacle, 7), 0, 0));
            } else {
                world.lookup_kartenboden(c.obstacle)->set_flag(grund_t::has_way1);
            }
        }
        karte_t::terraformer_t after(&world), while_spreading(&world);
        after.add_raise_node(3, 3, c.target, c.target, c.target, c.target);
        while_spreading.add_raise_node(3, 3, c.target, c.target, c.target, c.target);
        after.iterate(true);
        const bool ok = after.can_raise_all(nullptr) == nullptr;
        EXPECT_EQ(while_spreading.iterate_raise_while_allowed(nullptr, false), ok);
        if (ok) {
            EXPECT_EQ(nodes(while_spreading), nodes(after));
        }
        refused += !ok;
    }
    // Both outcomes are among the cases.
    EXPECT_GT(refused, 0);
    EXPECT_LT(refused, (int)std::size(cases));
}

TEST_F(terraform_test, flattening_a_slope_is_refused_by_exactly_the_tiles_it_reaches) {
    // The site (3, 3) rises to the north-west. Raised flat to 6 its other three corners move,
    // lowered flat to 5 the north-western one does, and every tile sharing a moving corner is
    // changed with it; the tiles at the corners that stay, and tiles farther out, never are.
    const struct {
        koord obstacle; // a road there; off the map for none
        sint8 target;
        bool ok;
        bool far_hill = false; // (4, 4) rises to the south-east too
    } cases[] = {
        {koord(-1, -1), 6, true}, {koord(2, 2), 6, true},  {koord(5, 3), 6, true},
        {koord(3, 1), 6, true},   {koord(3, 2), 6, false}, {koord(4, 2), 6, false},
        {koord(4, 3), 6, false},  {koord(4, 4), 6, false}, {koord(3, 4), 6, false},
        {koord(2, 4), 6, false},  {koord(2, 3), 6, false}, {koord(-1, -1), 5, true},
        {koord(4, 2), 5, true},   {koord(4, 3), 5, true},  {koord(3, 4), 5, true},
        {koord(2, 4), 5, true},   {koord(1, 1), 5, true},  {koord(2, 2), 5, false},
        {koord(3, 2), 5, false},  {koord(2, 3), 5, false}, {koord(4, 4), 5, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.obstacle.get_str() << " to " << int(c.target));
        land(8, 8, 5);
        karte_t::terraformer_t hill(&world);
        hill.add_raise_node(3, 3, 5, 5, 5, 6);
        if (c.far_hill) hill.add_raise_node(4, 4, 5, 6, 5, 5);
        hill.iterate(true);
        hill.raise_all();
        ASSERT_EQ(world.lookup_kartenboden(3, 3)->get_grund_hang(), 27);
        if (world.is_within_limits(c.obstacle))
            world.lookup_kartenboden(c.obstacle)->set_flag(grund_t::has_way1);
        const std::vector<sint8> before = grid();
        // The whole change spread first and tested after, as the reference.
        karte_t::terraformer_t digger(&world);
        const sint8 t = c.target;
        if (t > 5) {
            digger.add_raise_node(3, 3, t, t, t, t);
            digger.iterate(true);
            EXPECT_EQ(digger.can_raise_all(nullptr) == nullptr, c.ok);
        } else {
            digger.add_lower_node(3, 3, t, t, t, t);
            digger.iterate(false);
            EXPECT_EQ(digger.can_lower_all(nullptr) == nullptr, c.ok);
        }
        EXPECT_EQ(world.can_flatten_tile(nullptr, koord(3, 3), t, true), c.ok);
        EXPECT_EQ(grid(), before);
        EXPECT_EQ(world.flatten_tile(nullptr, koord(3, 3), t, true), c.ok);
        EXPECT_EQ(world.lookup_kartenboden(3, 3)->get_grund_hang(), c.ok ? slope_t::flat : 27);
    }
    // A tile flat at the height asked needs no lowering, whatever stands on it: here water
    // with a building, at the corner that is lowered.
    land(8, 8, 5);
    karte_t::terraformer_t hill(&world);
    hill.add_raise_node(3, 3, 5, 5, 5, 6);
    hill.iterate(true);
    hill.raise_all();
    const koord wet(2, 2);
    world.set_water_hgt(wet, 5);
    world.access(wet)->kartenboden_setzen(new wasser_t(koord3d(wet, 5)), false);
    world.lookup_kartenboden(wet)->obj_add(new test_obj_t(obj_t::gebaeude));
    ASSERT_FALSE(world.is_plan_height_changeable(wet.x, wet.y));
    karte_t::terraformer_t digger(&world);
    digger.add_lower_node(3, 3, 5, 5, 5, 5);
    digger.iterate(false);
    EXPECT_EQ(digger.can_lower_all(nullptr), nullptr);
    EXPECT_TRUE(world.can_flatten_tile(nullptr, koord(3, 3), 5, true));
}

TEST_F(terraform_test, lowering_limits_and_water) {
    land(6, 6, 0);
    // Never below groundwater - 3.
    EXPECT_STREQ(world.can_lower_plan_to(nullptr, 2, 2, (sint8)(gw - 4)), "");
    EXPECT_EQ(world.can_lower_plan_to(nullptr, 2, 2, (sint8)(gw - 3)), nullptr);
    EXPECT_STREQ(world.can_lower_plan_to(nullptr, -1, 2, 0), "");
    EXPECT_STREQ(world.can_raise_plan_to(nullptr, 2, 6, 3), "");

    // keep_water: a water tile may not rise above its water height.
    land(6, 6, (sint8)(gw - 2));
    for (sint16 y = 0; y < 6; y++)
        for (sint16 x = 0; x < 6; x++) {
            world.set_water_hgt(koord(x, y), gw);
            world.access(koord(x, y))->kartenboden_setzen(new wasser_t(koord3d(koord(x, y), gw)), false);
        }
    EXPECT_STREQ(world.can_raise_to(nullptr, 2, 2, true, gw, gw, gw, (sint8)(gw + 1)), "");
    EXPECT_EQ(world.can_raise_to(nullptr, 2, 2, true, gw, gw, gw, gw), nullptr);
    EXPECT_EQ(world.can_raise_to(nullptr, 2, 2, false, gw, gw, gw, (sint8)(gw + 1)), nullptr);

    // grid_raise on water lifts the whole tile to its water level and makes it land there.
    const char* err = nullptr;
    EXPECT_GT(world.grid_raise(nullptr, koord(2, 2), err), 0);
    EXPECT_EQ(err, nullptr);
    const grund_t* gr = world.lookup_kartenboden(2, 2);
    EXPECT_FALSE(gr->is_water());
    EXPECT_EQ(gr->get_hoehe(), gw);
    EXPECT_EQ(gr->get_grund_hang(), slope_t::flat);
    EXPECT_EQ(world.get_water_hgt(koord(2, 2)), gw - 4);
    EXPECT_TRUE(world.lookup_kartenboden(3, 3)->is_water());
}

TEST_F(terraform_test, flattening_charges_for_the_land_moved) {
    const sint64 alter = -1000;
    const struct {
        const char* what;
        sint8 start, target;
        bool justcheck;
        bool ok;
        sint64 cost;
    } cases[] = {
        {"already level", 5, 5, false, true, 0},
        {"raise one level", 5, 6, false, true, 4 * alter}, // 16 corner steps over nine tiles
        {"lower one level", 5, 4, false, true, 4 * alter},
        {"only a check", 5, 7, true, true, 0},
        {"below the floor", 0, sint8(-6), false, false, 0},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        land(7, 7, t.start);
        world.get_settings().set_cst_alter_land(alter);
        player_t player(0);
        const std::vector<sint8> before = grid();
        EXPECT_EQ(world.flatten_tile(&player, koord(3, 3), t.target, false, false, t.justcheck), t.ok);
        EXPECT_EQ(player.get_construction_costs(), t.cost);
        if (t.ok && !t.justcheck) {
            EXPECT_EQ(world.lookup_kartenboden(3, 3)->get_hoehe(), t.target);
            EXPECT_EQ(world.lookup_kartenboden(3, 3)->get_grund_hang(), slope_t::flat);
            expect_consistent_land();
        } else {
            EXPECT_EQ(grid(), before);
        }
    }
    land(7, 7, 5);
    player_t player(0);
    EXPECT_TRUE(world.can_flatten_tile(&player, koord(3, 3), 7));
    EXPECT_EQ(world.lookup_kartenboden(3, 3)->get_hoehe(), 5);
}

TEST_F(terraform_test, plain_grid_spreading_and_height_queries) {
    land(6, 6, 0);
    world.raise_grid_to(3, 3, 3);
    // Single slopes: every grid neighbour within one step, the change stops where it fits.
    EXPECT_EQ(world.lookup_hgt(koord(3, 3)), 3);
    EXPECT_EQ(world.lookup_hgt(koord(2, 2)), 2);
    EXPECT_EQ(world.lookup_hgt(koord(1, 3)), 1);
    EXPECT_EQ(world.lookup_hgt(koord(0, 3)), 0);
    EXPECT_EQ(world.lookup_hgt(koord(6, 6)), 0);
    world.lower_grid_to(3, 3, -2);
    // Lowering spreads by two whatever the slopes allow.
    EXPECT_EQ(world.lookup_hgt(koord(3, 3)), -2);
    EXPECT_EQ(world.lookup_hgt(koord(2, 2)), 0);
    EXPECT_EQ(world.lookup_hgt(koord(4, 4)), 0);
    world.raise_grid_to(9, 9, 5); // outside: nothing
    world.lower_grid_to(-1, 0, -5);

    EXPECT_EQ(world.min_hgt(koord(3, 3)), -2);
    EXPECT_EQ(world.min_hgt_nocheck(koord(3, 3)), -2);
    EXPECT_EQ(world.max_hgt_nocheck(koord(2, 2)), 0);
    world.set_grid_hgt(koord(6, 6), 4);
    EXPECT_EQ(world.max_hgt(koord(5, 5)), 4);
    // Beyond the last column the points outside the grid count as groundwater.
    EXPECT_EQ(world.min_hgt(koord(6, 5)), std::min<sint8>(gw, 0));
    EXPECT_EQ(world.max_hgt(koord(6, 5)), 4);
}

TEST_F(terraform_test, plain_grid_spreading_stays_within_the_height_range) {
    struct case_t {
        const char* what;
        sint8 all;
        bool raise, doubles;
        sint8 to, neighbour;
    } cases[] = {
        {"lowering below the top", 127, false, false, 126, 127},
        {"lowering further below the top", 127, false, false, 124, 126},
        {"raising above the bottom", -128, true, false, -127, -128},
        {"raising above the bottom, double heights", -128, true, true, -127, -128},
        {"raising further above the bottom, double heights", -128, true, true, -125, -127},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        ground_desc_t::double_grounds = c.doubles;
        make_map(6, 6);
        for (sint16 y = 0; y <= 6; y++)
            for (sint16 x = 0; x <= 6; x++) world.set_grid_hgt(koord(x, y), c.all);
        if (c.raise) {
            world.raise_grid_to(3, 3, c.to);
        } else {
            world.lower_grid_to(3, 3, c.to);
        }
        EXPECT_EQ(world.lookup_hgt(koord(3, 3)), c.to);
        for (koord d : koord::neighbours) EXPECT_EQ(world.lookup_hgt(koord(3, 3) + d), c.neighbour);
        EXPECT_EQ(world.lookup_hgt(koord(0, 0)), c.all);
    }
}

// The spreading as its rule reads: every point raised (lowered) asks all eight neighbours.
void reference_spread(std::vector<sint8>& grid, int w, int h, int x, int y, int to, bool raise, int step) {
    if (x < 0 || y < 0 || x > w || y > h) return;
    sint8& here = grid[(size_t)(x + y * (w + 1))];
    if (raise ? here >= to : here <= to) return;
    here = (sint8)to;
    const int next = raise ? std::max(to - step, -128) : std::min(to + 2, 127);
    for (int j = -1; j <= 1; j++)
        for (int i = -1; i <= 1; i++)
            if (i != 0 || j != 0) reference_spread(grid, w, h, x + i, y + j, next, raise, step);
}

TEST_F(terraform_test, plain_grid_spreading_matches_its_rule_on_rough_grids) {
    for (const bool doubles : {false, true}) {
        ground_desc_t::double_grounds = doubles;
        const int w = 9, h = 7;
        make_map(w, h);
        std::vector<sint8> grid((size_t)((w + 1) * (h + 1)));
        for (int y = 0; y <= h; y++)
            for (int x = 0; x <= w; x++) {
                grid[(size_t)(x + y * (w + 1))] = (sint8)((x * 7 + y * 11 + x * y) % 9 - 4);
                world.set_grid_hgt(koord((sint16)x, (sint16)y), grid[(size_t)(x + y * (w + 1))]);
            }
        // A run of raises and lowers at corners, edges and inside, each on what the last left.
        const struct {
            int x, y, to;
            bool raise;
        } steps[] = {{4, 3, 6, true}, {0, 0, 5, true},   {9, 7, -6, false}, {5, 0, -3, false},
                     {2, 6, 8, true}, {4, 3, -8, false}, {9, 0, 7, true}};
        for (const auto& st : steps) {
            SCOPED_TRACE(testing::Message() << (doubles ? "double " : "single ") << st.x << "," << st.y);
            reference_spread(grid, w, h, st.x, st.y, st.to, st.raise, doubles ? 2 : 1);
            if (st.raise) {
                world.raise_grid_to((sint16)st.x, (sint16)st.y, (sint8)st.to);
            } else {
                world.lower_grid_to((sint16)st.x, (sint16)st.y, (sint8)st.to);
            }
            for (int y = 0; y <= h; y++)
                for (int x = 0; x <= w; x++)
                    ASSERT_EQ(world.lookup_hgt(koord((sint16)x, (sint16)y)), grid[(size_t)(x + y * (w + 1))])
                        << x << "," << y;
        }
    }
}

} // namespace

namespace {

// Rules only, as on a network client: the boxes decide without a script.
class terraform_rules_t : public scenario_t {
public:
    explicit terraform_rules_t(karte_t* welt) : scenario_t(welt) { what_scenario = SCRIPTED_NETWORK; }
};

} // namespace

TEST_F(terraform_test, a_scenario_box_stops_raising_and_lowering_inside_it) {
    const uint16 raise = uint16(int(tool_t::GENERAL_TOOL) | int(tool_t::TOOL_RAISE_LAND));
    const uint16 lower = uint16(int(tool_t::GENERAL_TOOL) | int(tool_t::TOOL_LOWER_LAND));
    const struct {
        const char* what;
        uint16 tool;
        bool raise;
        koord at;
        const char* error; // null: the work goes ahead
    } cases[] = {
        {"raise in the box", raise, true, koord(2, 2), "Keep the hill"},
        {"raise outside", raise, true, koord(6, 6), nullptr},
        {"lower in the box", lower, false, koord(2, 2), "Keep the hill"},
        {"lower outside", lower, false, koord(6, 6), nullptr},
        // Rules of the other direction leave this one free.
        {"raise under a lower rule", lower, true, koord(2, 2), nullptr},
        {"lower under a raise rule", raise, false, koord(2, 2), nullptr},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        land(8, 8, 5);
        auto* scen = new terraform_rules_t(&world);
        scen->forbid_way_tool_rect(15, t.tool, invalid_wt, koord(1, 1), koord(2, 2), "Keep the hill");
        world.set_scenario(scen);
        const std::vector<sint8> before = grid();
        const char* err = nullptr;
        const int moved =
            t.raise ? world.grid_raise(nullptr, t.at, err) : world.grid_lower(nullptr, t.at, err);
        if (t.error) {
            EXPECT_STREQ(err, t.error);
            EXPECT_EQ(moved, 0);
            EXPECT_EQ(grid(), before);
        } else {
            EXPECT_EQ(err, nullptr);
            EXPECT_GT(moved, 0);
        }
        // Once the scenario stops, its boxes no longer count.
        land(8, 8, 5);
        auto* idle = new terraform_rules_t(&world);
        idle->forbid_way_tool_rect(15, t.tool, invalid_wt, koord(1, 1), koord(2, 2), "Keep the hill");
        idle->stop();
        world.set_scenario(idle);
        err = nullptr;
        EXPECT_GT(t.raise ? world.grid_raise(nullptr, t.at, err) : world.grid_lower(nullptr, t.at, err), 0);
        EXPECT_EQ(err, nullptr);
        world.set_scenario(nullptr);
    }
}
