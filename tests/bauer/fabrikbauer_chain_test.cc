// Factory chains on a small flat map: suppliers built, reused, cross-connected, the supply
// cycle guard, the turning of an unsaveable world, city factories, the towns workers come from,
// and seeded repeatability.
#include "factory_kit.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "jorcity.h"
#include "jorfab.h"
#include "utils/log_capture.h"

namespace {

class factory_chain_test : public factory_world_test {
protected:
    void SetUp() override {
        factory_world_test::SetUp();
        world.get_settings().set_min_factory_spacing(1);
        world.get_settings().set_max_factory_spacing_percentage(0);
        // The distance check in the first test, 2u * 12u, is built on this 12 and has to change
        // with it.
        world.get_settings().set_max_factory_spacing(12);
        // At 0, a producer without spare output is not linked to a new consumer, which the reuse
        // test counts on. The cross-connection test sets its own factor.
        world.get_settings().set_crossconnect_factor(0);
        factory_builder_t::new_world();
    }
    // A mine of coal and a works that needs it (lcount suppliers wanted, 0: any).
    void coal_chain(uint16 lcount = 1) {
        factory_def_t mine;
        mine.name = "Mine";
        mine.outputs = {coal};
        add_factory(mine);
        factory_def_t works;
        works.name = "Works";
        works.inputs = {coal};
        works.supplier_count = lcount;
        add_factory(works);
    }
    // Puts up a single factory in rotation 0 without suppliers, so that a test can run
    // build_chain_link on it separately. The name must belong to a descriptor added before.
    fabrik_t* put(const char* name, koord k, sint32 prodbase = -1) {
        koord3d pos = ground(k.x, k.y)->get_pos();
        return factory_builder_t::build_factory(nullptr, factory_builder_t::get_desc(name), prodbase, 0, pos,
                                                world.get_public_player());
    }
};

} // namespace

TEST_F(factory_chain_test, a_consumer_gets_a_linked_supplier_nearby) {
    coal_chain();
    koord3d pos = ground(16, 16)->get_pos();
    // The result counts the factories put up, here the works and its one mine.
    EXPECT_EQ(factory_builder_t::build_link(nullptr, factory_builder_t::get_desc("Works"), -1, 0, &pos,
                                            world.get_public_player(), 10000, false),
              2);
    ASSERT_EQ(built("Works").size(), 1u);
    ASSERT_EQ(built("Mine").size(), 1u);
    const fabrik_t* works = built("Works")[0];
    const fabrik_t* mine = built("Mine")[0];
    EXPECT_EQ(mine->get_lieferziele().get_count(), 1u);
    // A link is kept on both sides by map position: as a delivery target at the mine and as a
    // supplier at the works.
    EXPECT_EQ(mine->get_lieferziele()[0], works->get_pos().get_2d());
    EXPECT_TRUE(works->get_suppliers().is_contained(mine->get_pos().get_2d()));
    EXPECT_LE(koord_distance(mine->get_pos(), works->get_pos()), 2u * 12u);
    EXPECT_TRUE(factory_builder_t::is_factory_at(mine->get_pos().x, mine->get_pos().y));
    EXPECT_EQ(fabrik_t::get_fab(works->get_pos().get_2d()), works) << "its building stands";
}

TEST_F(factory_chain_test, existing_producers_are_reused_only_when_far_enough_and_not_overbooked) {
    struct case_t {
        const char* what;
        sint16 mine_x;
        int extra_consumers;
        // Includes the works itself, hence the n + 1 below: 1 means the standing mine was linked,
        // 2 that a new mine was built although one stood there.
        int built;
    } cases[] = {
        {"7 tiles away, spare output", 23, 0, 1},
        {"6 tiles away", 22, 0, 2},
        {"10 consumers already", 23, 10, 2},
    };
    // The first two cases differ only in distance, 23 - 16 = 7 against 22 - 16 = 6; the third
    // returns to 7 and differs only in its consumers. Each case starts on a fresh map with fresh
    // descriptors, since factories left by the last one would change the counts.
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        flat(32, 32);
        factory_builder_t::clear_descs();
        coal_chain();
        fabrik_t* mine = put("Mine", koord(c.mine_x, 16), 100);
        // These targets are bare positions, (0,0) to (9,0), with no factory on them; what matters
        // is that the mine's list is ten long.
        for (int i = 0; i < c.extra_consumers; i++) mine->add_lieferziel(koord((sint16)i, 0));
        // Taken after the mine and before the works, so the growth of the list is the works plus
        // whatever the chain adds.
        const sint32 before = (sint32)world.get_fab_list().get_count();
        fabrik_t* works = put("Works", koord(16, 16), 1);
        const int n =
            factory_builder_t::build_chain_link(works, works->get_desc(), 0, world.get_public_player());
        EXPECT_EQ(n + 1, c.built);
        EXPECT_EQ((sint32)world.get_fab_list().get_count(), before + c.built);
        EXPECT_EQ(mine->get_lieferziele().is_contained(koord(16, 16)), c.built == 1);
    }
}

TEST_F(factory_chain_test, a_limit_of_two_links_two_producers_and_builds_none) {
    coal_chain(2);
    // Two mines with a production base of 1 come nowhere near the need of a works with 1000. The
    // search therefore ends because of the limit of two suppliers, not because the need is met.
    put("Mine", koord(2, 2), 1);
    put("Mine", koord(28, 28), 1);
    fabrik_t* works = put("Works", koord(16, 16), 1000);
    EXPECT_EQ(factory_builder_t::build_chain_link(works, works->get_desc(), 0, world.get_public_player()), 0);
    EXPECT_EQ(works->get_suppliers().get_count(), 2u) << "linked although the need is not covered";
    EXPECT_EQ(built("Mine").size(), 2u);
}

TEST_F(factory_chain_test, crossconnection_takes_producers_without_spare_output) {
    for (sint16 factor : {0, 100}) {
        SCOPED_TRACE(factor);
        flat(32, 32);
        factory_builder_t::clear_descs();
        world.get_settings().set_crossconnect_factor(factor);
        coal_chain(0);
        fabrik_t* mine = put("Mine", koord(2, 2), 1);
        fabrik_t* other = put("Works", koord(2, 10), 1000);
        // The mine has a base of 1 and this consumer one of 1000, so the output is used up before
        // the second works asks for coal.
        mine->add_lieferziel(other->get_pos().get_2d());
        fabrik_t* works = put("Works", koord(16, 16), 1);
        factory_builder_t::build_chain_link(works, works->get_desc(), 0, world.get_public_player());
        EXPECT_EQ(mine->get_lieferziele().is_contained(koord(16, 16)), factor == 100);
        // Cross-connected, the need stays: new mines are built as well, and the consumer that
        // lost its share gets one of them.
        EXPECT_GE(built("Mine").size(), 2u);
        bool other_gained = other->get_suppliers().get_count() > 1;
        EXPECT_EQ(other_gained, factor == 100);
    }
}

TEST_F(factory_chain_test, goods_nobody_makes_end_the_chain_with_an_error) {
    factory_def_t works;
    works.name = "Works";
    works.inputs = {wood};
    add_factory(works);
    log_capture_t log;
    koord3d pos = ground(16, 16)->get_pos();
    // A missing producer does not undo the consumer: the works is built and counted, and the gap
    // shows up in the log.
    EXPECT_EQ(factory_builder_t::build_link(nullptr, factory_builder_t::get_desc("Works"), -1, 0, &pos,
                                            world.get_public_player(), 10000, false),
              1);
    EXPECT_NE(log.text().find("No producer for Wood found, chain incomplete!"), std::string::npos);
}

TEST_F(factory_chain_test, a_supply_cycle_fails_rotation_and_gets_no_suppliers_twice) {
    factory_def_t a;
    a.name = "Alpha";
    a.inputs = {grain};
    a.outputs = {coal};
    // Without spare output the first Alpha is not reused for Beta: a second one is built.
    a.factor = 0;
    add_factory(a);
    factory_def_t b;
    b.name = "Beta";
    b.inputs = {coal};
    b.outputs = {grain};
    add_factory(b);
    // Alpha needs grain from Beta, and Beta needs coal from Alpha, so a walk through the suppliers
    // comes back to its start. The check has to answer false here instead of descending without
    // end.
    EXPECT_FALSE(factory_builder_t::can_factory_tree_rotate(factory_builder_t::get_desc("Alpha")));
    log_capture_t log;
    koord3d pos = ground(16, 16)->get_pos();
    const int n = factory_builder_t::build_link(nullptr, factory_builder_t::get_desc("Alpha"), -1, 0, &pos,
                                                world.get_public_player(), 10000, false);
    // Alpha, its Beta, and that Beta's Alpha, which gets no supplier of its own.
    EXPECT_EQ(n, 3);
    EXPECT_EQ(built("Alpha").size(), 2u);
    EXPECT_EQ(built("Beta").size(), 1u);
    const std::string text = log.text();
    const std::string cycle = "factory Alpha supplies itself through its chain";
    // The second search below begins one character after this hit, so it would find a repeat
    // anywhere later in the log.
    const size_t first = text.find(cycle);
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(text.find(cycle, first + 1), std::string::npos) << "logged once";
}

TEST_F(factory_chain_test, an_unsaveable_world_is_turned_for_the_chain_and_back) {
    // A 1 x 2 works with one layout cannot be shown turned.
    factory_def_t mine;
    mine.name = "Mine";
    mine.outputs = {coal};
    add_factory(mine);
    factory_def_t works;
    works.name = "Works";
    works.inputs = {coal};
    works.sy = 2;
    add_factory(works);
    // Marks the map as not saveable in its present rotation, which makes build_link turn it before
    // it builds.
    world.set_nosave();
    koord3d pos = ground(10, 10)->get_pos();
    EXPECT_EQ(factory_builder_t::build_link(nullptr, factory_builder_t::get_desc("Works"), -1, 0, &pos,
                                            world.get_public_player(), 10000, false),
              2);
    // The turn is only temporary: once the chain stands, the map is back in rotation 0.
    EXPECT_EQ(world.get_settings().get_rotation(), 0);
    ASSERT_EQ(built("Works").size(), 1u);
    EXPECT_EQ(built("Works")[0]->get_pos().get_2d(), pos.get_2d()) << "the position turned back with the map";
}

TEST_F(factory_chain_test, a_world_unsaveable_in_every_rotation_gets_nothing) {
    factory_def_t works;
    works.name = "Works";
    works.sy = 2;
    add_factory(works);
    // A factory whose other layouts show nothing: every quarter turn leaves the world unsaveable.
    factory_def_t blind;
    blind.name = "Blind";
    blind.layouts = 4;
    // With four layouts of a single tile, entries 1 to 3 are the turned views. Layout 0 stays
    // visible, so the factory can still be placed unturned.
    blind.empty_tiles = {1, 2, 3};
    add_factory(blind);
    // Has to stand on the map before build_link runs, because it is this factory that spoils the
    // other three rotations.
    put("Blind", koord(3, 3));
    world.set_nosave();
    log_capture_t log;
    koord3d pos = ground(10, 10)->get_pos();
    EXPECT_EQ(factory_builder_t::build_link(nullptr, factory_builder_t::get_desc("Works"), -1, 0, &pos,
                                            world.get_public_player(), 10000, false),
              0);
    // A failed attempt leaves no trace: the rotation and pos are back at their starting values and
    // no works stands.
    EXPECT_EQ(world.get_settings().get_rotation(), 0);
    EXPECT_TRUE(built("Works").empty());
    EXPECT_EQ(pos, ground(10, 10)->get_pos());
    EXPECT_NE(log.text().find("world cannot be saved in any rotation; Works not built"), std::string::npos);
}

TEST_F(factory_chain_test, one_seed_gives_the_same_chain_and_draws) {
    factory_def_t farm;
    farm.name = "Farm";
    farm.outputs = {grain};
    // Makes the two grain producers unequal in weight, so that the choice between them depends on
    // the random draws.
    farm.weight = 3;
    add_factory(farm);
    factory_def_t field;
    field.name = "Field";
    field.outputs = {grain};
    field.sx = 2;
    field.sy = 2;
    add_factory(field);
    factory_def_t mill;
    mill.name = "Mill";
    mill.inputs = {grain};
    mill.supplier_count = 3;
    mill.productivity = 100;
    add_factory(mill);
    // Builds the whole chain from scratch and reports two things to compare: the factories with
    // their places, and the number of random draws used.
    auto run = [&](std::string& where, int& draws) {
        flat(32, 32);
        // Started after flat, so that making the map cannot use up draws, and read right after
        // build_link, so that only the chain is counted.
        random_draws_t counter(99);
        koord3d pos = ground(16, 16)->get_pos();
        factory_builder_t::build_link(nullptr, factory_builder_t::get_desc("Mill"), -1, 0, &pos,
                                      world.get_public_player(), 10000, false);
        draws = counter.count();
        where.clear();
        // Joined in the order of the world's list, so two runs also differ if they build the same
        // factories in another order.
        for (const fabrik_t* f : world.get_fab_list()) where += f_name(f) + f->get_pos().get_str() + " ";
    };
    std::string first, second;
    int d1 = 0, d2 = 0;
    run(first, d1);
    run(second, d2);
    EXPECT_EQ(first, second);
    EXPECT_EQ(d1, d2);
    // Without this, two runs that draw nothing at all would pass as repeatable.
    EXPECT_GT(d1, 0);
    EXPECT_EQ(built("Mill").size(), 1u);
    // How many are farms and how many are fields is left to the draws; only the sum is fixed, by
    // the mill's supplier_count of 3.
    EXPECT_EQ(built("Farm").size() + built("Field").size(), 3u);
}

TEST_F(factory_chain_test, city_factories_go_beside_a_road_of_the_nearest_city) {
    factory_def_t shop;
    shop.name = "Shop";
    shop.placement = factory_desc_t::City;
    shop.sx = 2;
    shop.pax_level = 5;
    add_factory(shop);
    const factory_desc_t* desc = factory_builder_t::get_desc("Shop");
    koord3d pos = ground(16, 16)->get_pos();
    // Rotation 3 is asked for in all three calls. The first two have to return 0 without building
    // anything, each lacking one more thing a city factory needs.
    EXPECT_EQ(factory_builder_t::build_link(nullptr, desc, -1, 3, &pos, world.get_public_player(), 1, false),
              0)
        << "no city";
    stadt_t* town = new stadt_t(koord(16, 16), "Town");
    world.add_city(town);
    stadt_t* far = new stadt_t(koord(2, 30), "Far");
    world.add_city(far);
    // Divides the two towns: the shop ends up 2 tiles from Town at (16,16), but more than 10 from
    // Far at (2,30).
    world.get_settings().set_factory_worker_radius(10);
    EXPECT_EQ(factory_builder_t::build_link(nullptr, desc, -1, 3, &pos, world.get_public_player(), 1, false),
              0)
        << "no road in town";
    EXPECT_TRUE(world.get_fab_list().empty());
    // This one road tile decides the site. A shop on (18,16) and (19,16) has a ring from (17,15)
    // to (20,17), and the road lies on its last corner.
    way(ground(20, 17), road_wt);
    EXPECT_EQ(factory_builder_t::build_link(nullptr, desc, -1, 3, &pos, world.get_public_player(), 1, false),
              1);
    ASSERT_EQ(built("Shop").size(), 1u);
    const fabrik_t* fab = built("Shop")[0];
    EXPECT_EQ(fab->get_rotate(), 0) << "one layout of 2 x 1 cannot turn";
    // The nearest place whose ring has the road at a corner: the shop's tiles are (18..19, 16).
    EXPECT_EQ(fab->get_pos().get_2d(), koord(18, 16));
    // The chosen site is written back through the pointer, so pos, first set to (16,16), now names
    // the shop's own tile.
    EXPECT_EQ(pos, fab->get_pos());
    // The nearer town is a target by radius, the far one only while below the minimum.
    ASSERT_EQ(fab->get_target_cities().get_count(), 1u);
    EXPECT_EQ(fab->get_target_cities()[0], town);
}

TEST_F(factory_chain_test, a_factory_on_water_gets_a_public_stop_on_its_tiles) {
    std::vector<std::string> rows(16, std::string(16, '~'));
    std::vector<const char*> p;
    // p only borrows the characters. The loop variable must be a reference, since c_str of a copy
    // would dangle after each turn, and rows must stay unchanged while p is in use.
    for (const std::string& r : rows) p.push_back(r.c_str());
    layout_rows(p);
    // SetUp called this for the earlier map; layout_rows has put another in its place, so the
    // builder starts anew.
    factory_builder_t::new_world();
    factory_def_t rig;
    rig.name = "Rig";
    rig.placement = factory_desc_t::Water;
    rig.sx = 2;
    rig.layouts = 2;
    add_factory(rig);
    // Rotation 1 turns the 2 x 1 rig into 1 x 2, which its second layout allows.
    fabrik_t* fab = factory_builder_t::build_factory(nullptr, factory_builder_t::get_desc("Rig"), -1, 1,
                                                     ground(5, 5)->get_pos(), world.get_public_player());
    // Read from the rig's second tile, so that equality with the first tile below shows one stop
    // covering both.
    const halthandle_t halt = ground(5, 6)->get_halt();
    ASSERT_TRUE(halt.is_bound());
    EXPECT_EQ(ground(5, 5)->get_halt(), halt);
    EXPECT_FALSE(ground(6, 5)->get_halt().is_bound()) << "turned, the rig covers (5,5) and (5,6)";
    EXPECT_EQ(halt->get_owner(), world.get_public_player());
    EXPECT_STREQ(halt->get_name(), "Rig");
    EXPECT_EQ(fab->get_size(), koord(1, 2));
}

TEST_F(factory_chain_test, workers_come_from_the_nearest_towns_as_a_full_sort_by_distance_picks_them) {
    // Towns on a coarse grid, so that many lie at equal distances: ties go by the list's order.
    factory_def_t shop;
    shop.name = "Shop";
    shop.pax_level = 5;
    add_factory(shop);
    int n = 0;
    // Gives 7 rows of 5 columns, 35 towns in all, fewer than the maximum of 100 in one of the
    // cases.
    for (sint16 y = 1; y < 32; y += 5)
        for (sint16 x = 2; x < 32; x += 6)
            world.add_city(new stadt_t(koord(x, y), ("T" + std::to_string(n++)).c_str()));
    const weighted_vector_tpl<stadt_t*>& towns = world.get_cities();
    // Several cases sit on the edges. A minimum and radius of 0 pick no town, as does a maximum of
    // 0 or -1. With a minimum of 5 and a maximum of 2 the maximum wins, and two towns are taken.
    const struct {
        sint32 min, max, radius;
    } cases[] = {{1, 3, 10}, {0, 6, 0},   {4, 4, 100}, {2, 30, 5},
                 {0, 0, 50}, {3, 100, 8}, {5, 2, 0},   {0, -1, 9}};
    sint16 x = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << "-" << c.max << " within " << c.radius);
        world.get_settings().set_factory_worker_minimum_towns(c.min);
        world.get_settings().set_factory_worker_maximum_towns(c.max);
        world.get_settings().set_factory_worker_radius((sint16)c.radius);
        // The map is kept between cases, so each shop needs its own tile. x runs 1, 4, 7 up to 22
        // and misses the town columns 2, 8, 14, 20 and 26; y follows as 7, 28, 20 and so on.
        const koord at(x, (sint16)(x * 7 % 29));
        x = (sint16)(x + 3);
        std::vector<std::pair<uint32, uint32>> order;
        for (uint32 i = 0; i < towns.get_count(); i++)
            order.emplace_back(koord_distance(towns[i]->get_pos(), at), i);
        // Pairs sort by distance first and by index second, so of two equally distant towns the
        // one earlier in the list comes first.
        std::sort(order.begin(), order.end());
        std::vector<const stadt_t*> expected;
        for (const auto& [distance, index] : order) {
            if ((sint32)expected.size() >= c.max) break;
            // Below the minimum a town is taken at any distance; after that it must lie strictly
            // inside the radius. The max with 0 keeps a negative radius from becoming a huge
            // unsigned number.
            if ((sint32)expected.size() < c.min || distance < (uint32)std::max(0, c.radius))
                expected.push_back(towns[index]);
        }
        // The worker settings must be in place before this call, because the factory has its towns
        // as soon as it is built.
        const fabrik_t* fab = put("Shop", at);
        ASSERT_NE(fab, nullptr);
        const std::vector<const stadt_t*> got(fab->get_target_cities().begin(),
                                              fab->get_target_cities().end());
        // Compares the order as well as the towns, so a right choice listed in another sequence
        // fails too.
        EXPECT_EQ(got, expected);
    }
}
