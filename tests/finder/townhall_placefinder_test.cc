// The town-hall place finder's tile test on a flat 8 x 8 map: the road side takes plain land
// with at most a road, the building side natural land or ownerless houses, all at one height.
#include <gtest/gtest.h>
#include <string>

#include "../obj/building_fixture.h"
#include "bauer/hausbauer.h"
#include "bauer/wegbauer.h"
#include "boden/wege/weg.h"
#include "descriptor/reader/infra_node_util.h"
#include "finder/townhall_placefinder.h"

namespace {

// Tests single tiles of a 2 x 3 area with the road along its south row.
class tile_probe_t : public townhall_placefinder_t {
public:
    // The tests call is_tile_ok directly without a search, so the size is set by hand. With h = 3
    // and the road to the south, d.y = 2 is the road row.
    explicit tile_probe_t(karte_t* welt) : townhall_placefinder_t(welt, ribi_t::south) {
        w = 2;
        h = 3;
    }
};

// The helpers are public because the case table's lambdas reach them from outside, through a
// fixture pointer.
class townhall_placefinder_test : public building_test {
public:
    void lay(koord k, const way_desc_t* desc) {
        weg_t* w = weg_t::alloc((waytype_t)desc->get_wtyp());
        w->set_desc(desc);
        ground(k.x, k.y)->neuen_weg_bauen(w, ribi_t::all, nullptr);
    }
    void reground(koord k, sint8 z, slope_t::type slope = slope_t::flat) { set_ground(k.x, k.y, z, slope); }
    void climate(koord k, climate c) { world.access(k)->set_climate(c); }

    way_desc_t* road = nullptr;
    void SetUp() override {
        building_test::SetUp();
        // The tests allow the temperate climate alone, so each tile starts out with it and a
        // refusal comes from what the case changed.
        for (sint16 y = 0; y < SIZE; y++)
            for (sint16 x = 0; x < SIZE; x++) world.access(koord(x, y))->set_climate(temperate_climate);
        way_builder_t::clear_descs();
        road = infra_test::make_way({.name = "road", .wtyp = road_wt});
    }
    void TearDown() override {
        // The world goes first: roads laid on it were given the descriptor that is freed next.
        world.destroy();
        infra_test::free_tree(road);
        building_test::TearDown();
    }
};

TEST_F(townhall_placefinder_test, tiles_of_the_road_row_and_of_the_building) {
    building_def_t def;
    def.name = "House";
    def.type = building_desc_t::city_res;
    const building_desc_t* house = add_building(def);
    struct case_t {
        const char* what;
        koord d;
        bool ok;
        // A plain function pointer, so the lambdas can't capture and get the fixture and the map
        // square as arguments; nullptr leaves the tile as it is.
        void (*prepare)(townhall_placefinder_test*, koord at);
    };
    const case_t cases[] = {
        {"natural building tile", koord(1, 1), true, nullptr},
        {"natural road tile", koord(1, 2), true, nullptr},
        {"road on the road row", koord(0, 2), true,
         [](townhall_placefinder_test* t, koord k) { t->lay(k, t->road); }},
        {"road on a building tile", koord(0, 1), false,
         [](townhall_placefinder_test* t, koord k) { t->lay(k, t->road); }},
        {"sloped", koord(1, 1), false,
         [](townhall_placefinder_test* t, koord k) { t->reground(k, 0, slope_t::north); }},
        {"a step higher than the corner", koord(1, 0), false,
         [](townhall_placefinder_test* t, koord k) { t->reground(k, 1); }},
        {"desert, outside the climates", koord(1, 1), false,
         [](townhall_placefinder_test* t, koord k) { t->climate(k, desert_climate); }},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        // Offsets count from here: the raised tile of case (1, 0) is (3, 2), while the corner
        // itself stays at height 0.
        const koord corner(2, 2);
        if (c.prepare) c.prepare(this, corner + c.d);
        tile_probe_t probe(&world);
        EXPECT_EQ(probe.is_tile_ok(corner, c.d, (climate_bits)(1 << temperate_climate)), c.ok);
        // Puts the tile back for what follows: (1, 1) serves several cases and later carries the
        // house, where a slope or desert left behind would spoil the result.
        reground(corner + c.d, 0);
        climate(corner + c.d, temperate_climate);
    }
    // An ownerless house may give way on the building side, never on the road row.
    gebaeude_t* gb = hausbauer_t::build(nullptr, ground(3, 3)->get_pos(), 0, house);
    // Without a house the next check would pass on bare ground and prove nothing.
    ASSERT_NE(gb, nullptr);
    tile_probe_t probe(&world);
    const climate_bits temperate = (climate_bits)(1 << temperate_climate);
    // The same house at (3, 3) is tested twice by moving the corner: (2, 2) + (1, 1) puts it on
    // the building side, (2, 1) + (1, 2) on the road row.
    EXPECT_TRUE(probe.is_tile_ok(koord(2, 2), koord(1, 1), temperate));
    EXPECT_FALSE(probe.is_tile_ok(koord(2, 1), koord(1, 2), temperate));
}

} // namespace
