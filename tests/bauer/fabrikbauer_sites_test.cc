// Factory sites: the occupancy map's spacing, the tests of one site by placement, and the
// seeded random search with its 64-bit candidate walk.
#include "factory_kit.h"

#include "boden/wege/weg.h"
#include "descriptor/tree_desc.h"
#include "obj/baum.h"
#include "jorfab.h"

namespace {

// Checks where a factory may stand, from the occupancy map up to the random search. Marks are set
// without building anything, then check_construction_site is asked about single places for each
// kind of placement. The search test repeats the builder's walk in its own code and compares the
// two results, which works only if both start from the same seed. Spacing is 4 here, and the 2 x 2
// Mill is the kind used for marking and searching.
class factory_sites_test : public factory_world_test {
protected:
    void SetUp() override {
        factory_world_test::SetUp();
        world.get_settings().set_min_factory_spacing(4);
        factory_def_t mill;
        mill.name = "Mill";
        mill.sx = mill.sy = 2;
        add_factory(mill);
    }
    // A mill standing at (x, y) as far as the occupancy map is concerned.
    void mark_mill(sint16 x, sint16 y) {
        // The factory is gone when this returns and was never in the world's list; its marks
        // remain until new_world().
        fabrik_t f(koord3d(x, y, 0), nullptr, factory_builder_t::get_desc("Mill"), -1);
        factory_builder_t::add_factory_to_fab_map(&world, &f);
    }
    // One character for each column of row y, '#' where the occupancy map is marked.
    std::string marked_span(sint16 y) {
        std::string row;
        for (sint16 x = 0; x < world.get_size().x; x++)
            row += factory_builder_t::is_factory_at(x, y) ? '#' : '.';
        return row;
    }
};

} // namespace

TEST_F(factory_sites_test, spacing_marks_around_a_factory_but_never_the_last_row_or_column) {
    flat(64, 64);
    mark_mill(10, 10);
    // From 10 - 4 = 6 to 10 + 2 + 4 - 1 = 15: six free, ten marked, and 48 free up to the width of
    // 64.
    EXPECT_EQ(marked_span(10), std::string(6, '.') + std::string(10, '#') + std::string(48, '.'));
    EXPECT_FALSE(factory_builder_t::is_factory_at(10, 5));
    EXPECT_TRUE(factory_builder_t::is_factory_at(10, 6));
    EXPECT_TRUE(factory_builder_t::is_factory_at(10, 15));
    EXPECT_FALSE(factory_builder_t::is_factory_at(10, 16));
    // The marks would start at -4 here, so they have to be cut at the map's edge.
    mark_mill(0, 0);
    EXPECT_TRUE(factory_builder_t::is_factory_at(0, 0));
    // Unclipped, the marks would run to 60 + 2 + 4 - 1 = 65. They stop at 62, one short of the
    // last column and row.
    mark_mill(60, 60);
    EXPECT_TRUE(factory_builder_t::is_factory_at(62, 62));
    EXPECT_FALSE(factory_builder_t::is_factory_at(63, 60));
    EXPECT_FALSE(factory_builder_t::is_factory_at(60, 63));
    // Positions off the map, before the first tile or just past the last, answer false.
    EXPECT_FALSE(factory_builder_t::is_factory_at(-1, 0));
    EXPECT_FALSE(factory_builder_t::is_factory_at(0, 64));
    // A new world forgets them.
    factory_builder_t::new_world();
    EXPECT_FALSE(factory_builder_t::is_factory_at(10, 10));
}

TEST_F(factory_sites_test, land_tests_only_the_origin_of_the_occupancy_map) {
    mark_mill(10, 10); // marks 6..15
    const climate_bits any = ALL_CLIMATES;
    // The origin is the last marked tile, so the site is refused.
    EXPECT_FALSE(factory_builder_t::check_construction_site(koord(15, 15), koord(3, 3), factory_desc_t::Land,
                                                            true, any));
    // One step beyond the marks on a single axis is enough; the next check does the same on the
    // other axis.
    EXPECT_TRUE(factory_builder_t::check_construction_site(koord(16, 14), koord(3, 3), factory_desc_t::Land,
                                                           true, any));
    EXPECT_TRUE(factory_builder_t::check_construction_site(koord(14, 16), koord(3, 3), factory_desc_t::Land,
                                                           true, any));
    EXPECT_TRUE(factory_builder_t::check_construction_site(koord(16, 16), koord(3, 3), factory_desc_t::Land,
                                                           true, any));
    // The site covers 5 to 7 and so overlaps the marks from 6 on, yet it passes.
    EXPECT_TRUE(
        factory_builder_t::check_construction_site(koord(5, 5), koord(3, 3), factory_desc_t::Land, true, any))
        << "only the origin tile counts";
    // Three tiles from 30 reach 32, while the last tile of this map is 31.
    EXPECT_FALSE(factory_builder_t::check_construction_site(koord(30, 30), koord(3, 3), factory_desc_t::Land,
                                                            true, any))
        << "beyond the map";
}

TEST_F(factory_sites_test, placements_want_their_neighbourhood) {
    const climate_bits any = ALL_CLIMATES;
    auto ok = [&](koord k, koord size, factory_desc_t::site_t site) {
        return factory_builder_t::check_construction_site(k, size, site, true, any);
    };
    // City: a road at a corner of the ring, and the ring on the map.
    EXPECT_FALSE(ok(koord(5, 5), koord(2, 2), factory_desc_t::City));
    // The ring around a 2 x 2 site at (5, 5) runs from 4 to 7 on both axes, so (7, 4) is one of
    // its corners.
    way(ground(7, 4), road_wt);
    EXPECT_TRUE(ok(koord(5, 5), koord(2, 2), factory_desc_t::City));
    way(ground(0, 1), road_wt);
    EXPECT_FALSE(ok(koord(0, 0), koord(2, 2), factory_desc_t::City)) << "its ring leaves the map";
    // River without rivers in the world: the first corner satisfies it.
    world.get_settings().set_river_number(0);
    EXPECT_TRUE(ok(koord(10, 10), koord(2, 2), factory_desc_t::river));
    // Only the setting changes. Now a river is required, and the map has none.
    world.get_settings().set_river_number(4);
    EXPECT_FALSE(ok(koord(10, 10), koord(2, 2), factory_desc_t::river));
}

TEST_F(factory_sites_test, shore_and_water_sites) {
    // Two squares of sea in row 0, and a 7 x 7 bay at the bottom right.
    std::vector<std::string> rows(32, std::string(32, '.'));
    // Columns 5 and 6 of row 0.
    rows[0].replace(5, 2, 2, '~');
    for (int y = 24; y < 31; y++) rows[(size_t)y].replace(24, 7, 7, '~');
    std::vector<const char*> p;
    // These pointers look into the strings of rows, so rows must stay unchanged until the layout
    // is done.
    for (const std::string& r : rows) p.push_back(r.c_str());
    layout_rows(p);
    // Unlike flat(), layout_rows does not reset the occupancy map.
    factory_builder_t::new_world();
    // Only the temperate bit is set, and the water sites below are still accepted with it.
    const climate_bits land = (climate_bits)(1 << temperate_climate);
    // The ring covers x 2 to 5 and y 0 to 3; its corner (5, 0) is sea.
    EXPECT_TRUE(factory_builder_t::check_construction_site(koord(3, 1), koord(2, 2), factory_desc_t::shore,
                                                           true, land))
        << "a north corner of the ring is sea";
    // The ring covers x 4 to 7, so its corners (4, 0) and (7, 0) are land and the sea lies between
    // them.
    EXPECT_FALSE(factory_builder_t::check_construction_site(koord(5, 1), koord(2, 2), factory_desc_t::shore,
                                                            true, land))
        << "sea along the side, not at a corner";
    // A 1 x 1 factory on water needs the whole bay and stands at its centre.
    factory_def_t rig;
    rig.name = "Rig";
    rig.placement = factory_desc_t::Water;
    const factory_desc_t* desc = add_factory(rig);
    EXPECT_TRUE(factory_builder_t::check_construction_site(koord(24, 24), koord(7, 7), factory_desc_t::Water,
                                                           true, land));
    // Radius 0 leaves (24, 24) as the sole candidate. The result is the middle of the 7 x 7
    // square, 24 + 3 = 27.
    const koord3d site = factory_builder_t::find_random_construction_site(
        koord(24, 24), 0, koord(1, 1), factory_desc_t::Water, desc->get_building(), true, 100000);
    EXPECT_EQ(site.get_2d(), koord(27, 27));
    // Eight columns reach x = 31, which is land.
    EXPECT_FALSE(factory_builder_t::check_construction_site(koord(24, 24), koord(8, 7), factory_desc_t::Water,
                                                            true, land));
}

TEST_F(factory_sites_test, random_search_is_seeded_and_walks_in_64_bits) {
    const building_desc_t* mill = factory_builder_t::get_desc("Mill")->get_building();
    // The walk the search takes, in the width given, to its first free 2 x 2 site.
    auto predicted = [&](koord pos, int radius, bool wide, uint32 seed) {
        // The search draws its start from the same generator, so the seed must be set right before
        // the walk.
        setjorrand(seed, 0xFFFFFFFF);
        // Radius 20 gives 41 * 41 = 1681 candidates, radius 1500 gives 3001 * 3001 = 9006001.
        const uint64 diam = 2 * (uint64)radius + 1, area = diam * diam;
        uint64 index = jorrand((uint32)area);
        // At most about a quarter of the candidates is tried, 421 for radius 20.
        for (uint64 i = 0; i < area / 4 + 1; i++) {
            // The index counts row by row through the square around pos. The signed cast is needed
            // because subtracting the radius can go below zero.
            const koord k((sint16)(pos.x + (sint64)(index % diam) - radius),
                          (sint16)(pos.y + (sint64)(index / diam) - radius));
            if (world.square_is_free(k, 2, 2, nullptr, ALL_CLIMATES) &&
                !factory_builder_t::is_factory_at(k.x, k.y))
                return k;
            // The multiplier is the diameter plus one, which with 37 visits every index once
            // before repeating, as long as 37 does not divide the diameter. For radius 20 the
            // product stays below 1680 * 42 + 37 = 70597. For radius 1500 it can pass 27 billion,
            // which wraps in 32 bits and leads to other places.
            index = wide ? (index * (2 * (uint64)radius + 2) + 37) % area
                         : (uint64)(((uint32)index * (uint32)(2 * radius + 2) + 37) % (uint32)area);
        }
        return koord::invalid;
    };
    struct case_t {
        int radius;
        bool overflows32;
    } cases[] = {{20, false}, {1500, true}};
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.radius);
        setjorrand(11, 0xFFFFFFFF);
        const koord3d got = factory_builder_t::find_random_construction_site(
            koord(16, 16), c.radius, koord(2, 2), factory_desc_t::Land, mill, true, 200000);
        // The first search used up a draw, so the seed is set again.
        setjorrand(11, 0xFFFFFFFF);
        const koord3d again = factory_builder_t::find_random_construction_site(
            koord(16, 16), c.radius, koord(2, 2), factory_desc_t::Land, mill, true, 200000);
        EXPECT_EQ(got, again);
        // Without a site the comparison with the prediction would say nothing about the walk.
        ASSERT_NE(got, koord3d::invalid);
        EXPECT_EQ(got.get_2d(), predicted(koord(16, 16), c.radius, true, 11));
        // Only here do both widths have to agree, as nothing overflows.
        if (!c.overflows32) {
            EXPECT_EQ(predicted(koord(16, 16), c.radius, false, 11), got.get_2d());
        }
    }
    // One draw for the start, whatever the outcome.
    random_draws_t draws(5);
    // The candidates lie between -103 and -97, all off the map, so the search must fail.
    factory_builder_t::find_random_construction_site(koord(-100, -100), 3, koord(2, 2), factory_desc_t::Land,
                                                     mill, true, 1000);
    EXPECT_EQ(draws.count(), 1);
}

TEST_F(factory_sites_test, forest_sites_count_the_trees_on_their_tiles) {
    tree_desc_t* oak =
        node_bytes_t(obj_tree, pak_bytes_t().version(2).u16(0xFF).u8(1).u8(5).take()).read<tree_desc_t>();
    set_name(oak, "Oak", 3);
    oak->children[2] = make_image_array(
        {{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}});
    // The kind must be registered and loading finished before a tree can be planted.
    baum_t::register_desc(oak);
    baum_t::successfully_loaded();
    auto plant = [&](sint16 x, sint16 y, int n) {
        for (int i = 0; i < n; i++)
            ground(x, y)->obj_add(new baum_t(ground(x, y)->get_pos(), uint8(0), 10, 0));
    };
    auto forest = [&](koord k, koord size) {
        return factory_builder_t::check_construction_site(k, size, factory_desc_t::forest, true,
                                                          ALL_CLIMATES);
    };
    plant(5, 5, 2);
    // Two trees on a single tile are not enough.
    EXPECT_FALSE(forest(koord(5, 5), koord(1, 1)));
    plant(5, 5, 1);
    EXPECT_TRUE(forest(koord(5, 5), koord(1, 1))) << "three trees for one tile";
    plant(20, 20, 2);
    plant(21, 20, 2);
    plant(20, 21, 2);
    plant(21, 21, 1);
    // 2 + 2 + 2 + 1 = 7 trees, one too few; those at (5, 5) lie outside the site.
    EXPECT_FALSE(forest(koord(20, 20), koord(2, 2)));
    plant(21, 21, 1);
    EXPECT_TRUE(forest(koord(20, 20), koord(2, 2))) << "eight trees for four tiles";
    // The eight trees still stand; only the setting differs.
    world.get_settings().set_no_trees(true);
    EXPECT_FALSE(forest(koord(20, 20), koord(2, 2))) << "trees switched off count nothing";
    world.get_settings().set_no_trees(false);
    // Order matters: the trees on the map go first, then the registry's entry, and the descriptor
    // they use last.
    world.destroy();
    baum_t::clear_descs();
    delete_tree(oak);
}
