// The descriptor classes over the demo set and the fixture types: each tests/script/desc_<name>.nut
// runs in a scenario's VM and in a company's with the timeline off and must give desc_<name>.out;
// the month length and the timeline, which a script cannot set, are varied here.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "bauer/wegbauer.h"
#include "desc_script_kit.h"
#include "descriptor/way_desc.h"
#include "script/api/api_obj_desc_base.h"

namespace {

class desc_script_test : public desc_script_kit {
protected:
    // Hides the base's version, so the suite gets the dated types in place of the goods and
    // vehicles. The inherited TearDownTestSuite still unloads them.
    static void SetUpTestSuite() { ASSERT_TRUE(load(dated_types())); }

    // The script helpers let a test compare a whole list as one string: names_of joins the names
    // with spaces and gives "(none)" for an empty list, where reduce has nothing to join.
    void start_without_timeline(bool scenario) {
        start(scenario);
        world->get_settings().set_use_timeline(0);
        run("function names_of(list) { local n = list.map(@(d) d.get_name()); "
            "return n.len() == 0 ? \"(none)\" : n.reduce(@(a, b) a + \" \" + b) }\n"
            "function has(list, name) { return list.filter(@(i, d) d.get_name() == name).len() > 0 }\n");
    }
};

class desc_nut_test : public desc_script_test,
                      public ::testing::WithParamInterface<std::tuple<const char*, bool>> {};

// An empty expectation fails before the script runs, so a script without output cannot pass as a
// match.
TEST_P(desc_nut_test, output_matches) {
    const std::string name = std::get<0>(GetParam());
    start_without_timeline(std::get<1>(GetParam()));
    const std::string expected = expected_output(name, std::get<1>(GetParam()));
    ASSERT_FALSE(expected.empty()) << name;
    EXPECT_EQ(run_file(name), expected);
}

INSTANTIATE_TEST_SUITE_P(scripts, desc_nut_test,
                         ::testing::Combine(::testing::Values("desc_base", "desc_infra", "desc_buildings"),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "_scenario" : "_company");
                         });

// Shift 18 gives the stored figure, and each step up or down doubles or halves it: 300 becomes
// 1200 at 20 and 75 at 16. The negative way shows the rounding: -3 is -1.5 at shift 17 and gives
// -2, and -0.75 at 16 and gives -1, where cutting off the fraction would give -1 and 0.
TEST_F(desc_script_test, maintenance_is_scaled_to_the_month_length_rounding_down) {
    start_without_timeline(false);
    const struct {
        uint32 shift;
        const char* expr;
        const char* expected;
    } table[] = {
        {20, "way_desc_x(\"ab\").get_maintenance()", "1200"},
        {16, "way_desc_x(\"ab\").get_maintenance()", "75"},
        {18, "way_desc_x(\"ab\").get_maintenance()", "300"},
        {17, "way_desc_x(\"Minus way\").get_maintenance()", "-2"},
        {16, "way_desc_x(\"Minus way\").get_maintenance()", "-1"},
        {19, "way_desc_x(\"Minus way\").get_maintenance()", "-6"},
        // a building's maintenance is per building, not per tile
        {16, "building_desc_x(\"Freight rail stop\").get_maintenance()", "125"},
        {21, "building_desc_x(\"Freight rail stop\").get_maintenance()", "4000"},
        {16, "bridge_desc_x(\"ba\").get_maintenance()", "10"},
    };
    for (const auto& row : table) {
        world->set_ticks_per_world_month_shift(row.shift);
        EXPECT_EQ(eval(row.expr), row.expected) << row.expr << " at shift " << row.shift;
    }
}

// The month of introduction counts as available, the month of retirement does not: "ab" is offered
// from 1000 through 1099 and gone at 1100, while the bridge has no retirement and stays. The ways
// string fixes the order too: "z" comes first though it was added last.
TEST_F(desc_script_test, the_lists_offer_what_the_timeline_offers_now_and_the_tests_ignore_it) {
    start_without_timeline(true);
    const char* ways = "names_of(way_desc_x.get_available_ways(8, 3))";
    const char* bridge = "has(bridge_desc_x.get_available_bridges(8), \"Double ramp bridge\")";
    const char* terminus = "has(building_desc_x.get_available_stations(building_desc_x.station, wt_rail, "
                           "{}), \"Rail terminus\")";
    const struct {
        bool timeline;
        sint32 month;
        const char* ways;
        const char* bridge;
        const char* terminus;
    } table[] = {
        {false, 0, "z ab ba", "true", "true"},   {true, 999, "z ba", "false", "false"},
        {true, 1000, "z ab ba", "true", "true"}, {true, 1099, "z ab ba", "true", "true"},
        {true, 1100, "z ba", "true", "false"},   {true, 22, "z", "false", "false"},
    };
    for (const auto& row : table) {
        world->get_settings().set_use_timeline(row.timeline ? 1 : 0);
        // Splits the running month into a year and a month from 0 to 11: 1099 is year 91, month 7.
        world->set_date(row.month / 12, row.month % 12, 0);
        const std::string at =
            std::string("timeline ") + (row.timeline ? "on" : "off") + " at " + std::to_string(row.month);
        EXPECT_EQ(eval(ways), row.ways) << at;
        EXPECT_EQ(eval(bridge), row.bridge) << at;
        EXPECT_EQ(eval(terminus), row.terminus) << at;
        // the script's own date decides the tests, whatever the world's timeline
        EXPECT_EQ(eval("way_desc_x(\"ab\").is_available(1050)"), "true") << at;
        // Month 0 lies before the introduction in month 1000 and still passes, so 0 is not held
        // against the dates.
        EXPECT_EQ(eval("way_desc_x(\"ab\").is_available(0)"), "true") << at;
    }
}

TEST_F(desc_script_test, a_handed_out_instance_stands_for_the_registered_descriptor) {
    start_without_timeline(false);
    // Index 1 is "ab", since the list is "z ab ba" with the timeline off.
    run("::listed <- way_desc_x.get_available_ways(8, 3)[1]");
    sq_pushroottable(vm());
    sq_pushstring(vm(), "listed", -1);
    // sq_get replaces the key with the value, which leaves the root table and the instance on the
    // stack: hence index -1 and two values to pop.
    ASSERT_TRUE(SQ_SUCCEEDED(sq_get(vm(), -2)));
    const way_desc_t* desc = script_api::param<const way_desc_t*>::get(vm(), -1);
    sq_pop(vm(), 2);
    // Compares addresses, not names. Two null pointers would be equal as well, so the null check
    // below is part of the proof.
    EXPECT_EQ(desc, way_builder_t::get_desc("ab", 0));
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(eval("::listed.get_name()"), "ab");
}

} // namespace
