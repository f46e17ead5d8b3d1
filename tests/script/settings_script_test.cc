// The world's settings seen by scripts: readers widen by their own width, the traffic level and
// the industry step change through tools (a scenario's, never a company's), and the class and its
// instances answer alike.
#include <gtest/gtest.h>

#include "dataobj/settings.h"
#include "demo_world_script_kit.h"
#include "jortool.h"
#include "jortool_simple.h"

namespace {

class settings_script_test : public demo_world_script_kit {
protected:
    // Starts the world with a scenario's script or a company's. The helper functions behind eval
    // are loaded afterwards, as they need the started VM.
    void begin(bool scenario) {
        start(scenario);
        run(eval_functions);
    }
    settings_t& s() { return world->get_settings(); }
    // Sets each level from a script and checks it both in the world and through the script's
    // reader. 65537 loses its upper bits and becomes 1, while 20 is clamped to 16. The cut is
    // signed: -3 stays negative and ends at 0, not at 16.
    void expect_traffic_levels() {
        const struct {
            const char* arg;
            sint32 level;
        } rows[] = {{"20", 16}, {"-3", 0}, {"65537", 1}, {"7", 7}, {"0", 0}, {"16", 16}};
        for (const auto& r : rows) {
            // 5 is the expected level of no row, so a call that changes nothing is noticed.
            s().set_traffic_level(5);
            eval(std::string("settings.set_traffic_level(") + r.arg + ")");
            EXPECT_EQ(s().get_traffic_level(), r.level) << r.arg;
            EXPECT_EQ(eval("settings.get_traffic_level()"), std::to_string(r.level));
        }
    }
};

// World-wide settings are beyond a company's rights: its script is refused and nothing changes.
TEST_F(settings_script_test, a_company_script_may_not_change_the_world_settings) {
    begin(false);
    s().set_traffic_level(5);
    s().set_industry_increase_every(77);
    // The text names the tool by its number and its full id: 23 is 0x17, and the flag for simple
    // tools makes it 0x2017. In the same way 39 is 0x27 and gives 0x2027.
    EXPECT_EQ(error_of("settings.set_traffic_level(9)"), "Invalid tool called (23 / 0x2017)");
    EXPECT_EQ(error_of("settings.set_industry_increase_every(-5)"), "Invalid tool called (39 / 0x2027)");
    EXPECT_EQ(s().get_traffic_level(), 5);
    EXPECT_EQ(s().get_industry_increase_every(), 77u);
}

TEST_F(settings_script_test, a_scenarios_traffic_level_is_clamped_by_the_tool_after_a_cut_to_16_bits) {
    begin(true);
    expect_traffic_levels();
}

TEST_F(settings_script_test, industry_step_goes_through_its_tool_and_answers_null) {
    begin(true);
    // A negative step is stored as 0 and does not wrap to 4294967291. The largest 32-bit value is
    // kept, and one more, whose low 32 bits are zero, gives 0.
    const struct {
        const char* arg;
        uint32 stored;
    } rows[] = {{"1000", 1000}, {"0", 0}, {"-5", 0}, {"4294967295", 4294967295u}, {"4294967296", 0}};
    for (const auto& r : rows) {
        // 77 appears in no row, so a step that was not stored shows up.
        s().set_industry_increase_every(77);
        // The comparison runs in the script, so "true" means that the setter answered null and
        // raised no error.
        EXPECT_EQ(eval(std::string("settings.set_industry_increase_every(") + r.arg + ") == null"), "true");
        EXPECT_EQ(s().get_industry_increase_every(), r.stored) << r.arg;
        EXPECT_EQ(eval("settings.get_industry_increase_every()"), std::to_string(r.stored)) << r.arg;
    }
    // the tool itself, as a network command would create it
    tool_t* tool = create_tool(tool_t::SIMPLE_TOOL | tool_industry_increase_every_t::NUMBER);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->get_id(), 0x2027);
    EXPECT_FALSE(tool->is_init_network_save());
    tool->set_default_param("2500");
    // init answers false although it has stored the value, so false is no sign of failure here.
    EXPECT_FALSE(tool->init(world->get_player(3)));
    EXPECT_EQ(s().get_industry_increase_every(), 2500u);
    // A parameter that is not a number leaves the stored 2500 as it was.
    tool->set_default_param("many");
    tool->init(world->get_player(3));
    EXPECT_EQ(s().get_industry_increase_every(), 2500u);
    // The tool from create_tool belongs to the caller.
    delete tool;
}

TEST_F(settings_script_test, readers_widen_by_their_width_on_the_class_and_an_instance) {
    begin(true);
    // Values outside the normal range show the width of each reader: -1 comes back as 65535 from a
    // 16-bit field and as 4294967295 from a 32-bit one. A negative year reads as 0, which makes
    // raw 0 * 12 + 3 = 3.
    s().set_starting_year(-4);
    s().set_starting_month(3);
    s().set_factory_worker_radius(-1);
    s().set_factory_worker_minimum_towns(-1);
    s().set_factory_worker_maximum_towns(6);
    s().set_station_coverage(3);
    const struct {
        const char* expr;
        std::string expected;
    } rows[] = {
        {"get_start_time().year", "0"},
        {"get_start_time().month", "3"},
        {"get_start_time().raw", "3"},
        {"get_factory_worker_radius()", "65535"},
        {"get_factory_worker_minimum_towns()", "4294967295"},
        {"get_factory_worker_maximum_towns()", "6"},
        {"get_station_coverage()", "3"},
        {"get_passenger_factor()", std::to_string(s().get_passenger_factor())},
        {"avoid_overcrowding()", s().is_avoid_overcrowding() ? "true" : "false"},
        {"no_routing_over_overcrowding()", s().is_no_routing_over_overcrowding() ? "true" : "false"},
        {"separate_halt_capacities()", s().is_separate_halt_capacities() ? "true" : "false"},
        {"obsolete_vehicles_allowed()", s().is_allow_buying_obsolete_vehicles() ? "true" : "false"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(eval(std::string("settings.") + r.expr), r.expected) << r.expr;
        EXPECT_EQ(eval(std::string("settings().") + r.expr), r.expected) << r.expr;
    }
    s().set_starting_year(1930);
    s().set_starting_month(-2);
    EXPECT_EQ(eval("settings.get_start_time().year"), "1930");
    EXPECT_EQ(eval("settings.get_start_time().month"), "0");
    // The table above checked the flag as it was; flipping it shows that the reader follows the
    // setting.
    s().set_allow_buying_obsolete_vehicles(!s().is_allow_buying_obsolete_vehicles());
    EXPECT_EQ(eval("settings.obsolete_vehicles_allowed()"),
              s().is_allow_buying_obsolete_vehicles() ? "true" : "false");
}

} // namespace
