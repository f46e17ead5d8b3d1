// The script classes of the map: each tests/script/<name>.nut runs in a scenario's VM and in a
// company's, and its run_test() text must equal <name>.out (or <name>.<vm>.out where the two
// VMs differ). Behaviour a script cannot see (rotation, the ground flags) is checked here.
#include <gtest/gtest.h>

#include <tuple>

#include "demo_world_script_kit.h"

namespace {

// Fixture for the cases written out in C++. Each one calls start() itself, because the choice
// between a scenario's VM and a company's belongs to the test.
class world_script_test : public demo_world_script_kit {};

// The parameter is the script's base name plus a flag that is true for a scenario's VM and false
// for company 3's.
class nut_file_test : public world_script_test,
                      public ::testing::WithParamInterface<std::tuple<const char*, bool>> {};

TEST_P(nut_file_test, output_matches) {
    const std::string name = std::get<0>(GetParam());
    const bool scenario = std::get<1>(GetParam());
    start(scenario);
    const std::string expected = expected_output(name, scenario);
    // expected_output() gives "" for an unreadable file too, so without this check a missing .out
    // file would match a script that returns nothing.
    ASSERT_FALSE(expected.empty()) << name;
    EXPECT_EQ(run_file(name), expected);
}

// Four scripts times two kinds of VM give eight tests, named like tiles_scenario and
// tiles_company.
INSTANTIATE_TEST_SUITE_P(scripts, nut_file_test,
                         ::testing::Combine(::testing::Values("map_objects", "tiles", "world", "city"),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "_scenario" : "_company");
                         });

TEST_F(world_script_test, script_marks_leave_the_ground_flag_alone) {
    start(false);
    // t goes into the root table because eval() wraps its text in a function of its own, where a
    // local of this chunk would be out of reach.
    run("::t <- tile_x(fixture.road.x, fixture.road.y, fixture.road.z); t.mark()");
    const grund_t* gr = world->lookup_kartenboden(koord(fixture_x("road"), fixture_y("road")));
    ASSERT_NE(gr, nullptr);
    // A script's mark has to be kept apart from the ground's own flag, or marking from a script
    // would disturb game code that uses the flag.
    EXPECT_FALSE(gr->get_flag(grund_t::marked));
    EXPECT_EQ(eval("t.is_marked()"), "true");
    run("t.unmark()");
    EXPECT_EQ(eval("t.is_marked()"), "false");
}

TEST_F(world_script_test, a_quarter_turn_keeps_the_script_view) {
    start(true);
    run("::t <- tile_x(fixture.road.x, fixture.road.y, fixture.road.z)\n"
        "::size_before <- world.get_size()\n"
        "::c <- city_x(fixture.nordby.x, fixture.nordby.y)\n"
        "::nw_before <- c.get_pos_nw()\n");
    // The fixture road was laid north-south, which reads as 5. After one quarter turn it runs
    // east-west in the world, so a second 5 shows that directions are turned back for the script.
    EXPECT_EQ(eval("t.get_way_dirs(wt_road)"), "5");
    world->rotate90();
    EXPECT_EQ(eval("t.get_way_dirs(wt_road)"), "5");
    EXPECT_EQ(eval("t.has_way(wt_road)"), "true");
    EXPECT_EQ(eval("world.get_size().x + \",\" + world.get_size().y"), "64,64");
    // the corners are turned one by one: in script coordinates the same two points
    EXPECT_EQ(eval("c.get_pos_nw().x == nw_before.x && c.get_pos_nw().y == nw_before.y"), "true");
    world->rotate90();
    EXPECT_EQ(eval("t.get_way_dirs(wt_road)"), "5");
}

TEST_F(world_script_test, a_map_object_is_lost_for_good_with_its_object) {
    start(true);
    run("::s <- sign_x(fixture.signs.x, fixture.signs.y, fixture.signs.z)");
    EXPECT_EQ(eval("s.is_valid()"), "true");
    grund_t* gr = world->lookup_kartenboden(koord(fixture_x("signs"), fixture_y("signs")));
    obj_t* sign = gr->suche_obj(obj_t::roadsign);
    ASSERT_NE(sign, nullptr);
    gr->obj_remove(sign);
    delete sign;
    // The signal is still on the tile, so this also shows that the instance does not fall back on
    // it.
    EXPECT_EQ(eval("s.is_valid()"), "false");
    obj_t* other = new test_obj_t(obj_t::roadsign);
    other->set_pos(gr->get_pos());
    gr->obj_add(other);
    // A new sign of the same kind on the same tile does not revive the old instance; only a fresh
    // sign_x() finds it.
    EXPECT_EQ(eval("s.is_valid()"), "false");
    EXPECT_EQ(eval("sign_x(fixture.signs.x, fixture.signs.y, fixture.signs.z).is_valid()"), "true");
}

TEST_F(world_script_test, statistics_and_clock_come_from_the_world) {
    start(true);
    // Months 0 and 11 are the two ends of the twelve entries, so different values there would
    // reveal a reversed or shifted array.
    world->set_finance_history_month(0, karte_t::WORLD_CITICENS, 4321);
    world->set_finance_history_month(11, karte_t::WORLD_CITICENS, 17);
    EXPECT_EQ(eval("world.get_citizens().len()"), "12");
    EXPECT_EQ(eval("world.get_citizens()[0]"), "4321");
    EXPECT_EQ(eval("world.get_citizens()[11]"), "17");
    EXPECT_EQ(eval("world.get_year_transported_goods().len()"), "12");
    const struct {
        uint32 shift;
        const char* ticks;
    } table[] = {{16, "65536"}, {18, "262144"}, {20, "1048576"}};
    // A month lasts 2 to the power of shift ticks: 18 gives 262144.
    for (const auto& c : table) {
        world->set_ticks_per_world_month_shift(c.shift);
        EXPECT_EQ(eval("world.get_time().ticks_per_month"), c.ticks) << c.shift;
    }
}

TEST_F(world_script_test, a_city_instance_names_the_nearest_city_once_its_own_is_gone) {
    start(true);
    run("::c <- city_x(fixture.nordby.x, fixture.nordby.y)");
    EXPECT_EQ(eval("c.get_name()"), "Nordby");
    world->remove_city(nordby);
    nordby = nullptr;
    // Unlike the sign's instance above, this one stays valid and answers for the other fixture
    // city.
    EXPECT_EQ(eval("c.is_valid()"), "true");
    EXPECT_EQ(eval("c.get_name()"), "Sudvik");
}

} // namespace
