// vehicle_desc_x: vehicle_desc.nut in both VMs, and what depends on the world's settings: the
// timeline and obsolete vehicles, the month length in the maintenance.
#include <gtest/gtest.h>

#include "desc_script_kit.h"

namespace {

// The parameter picks the VM: true for a scenario, false for a company.
class vehicle_desc_test : public desc_script_kit, public ::testing::WithParamInterface<bool> {};

TEST_P(vehicle_desc_test, output_matches) {
    start(GetParam());
    // The expected text is asked for per VM, so the two outputs may differ.
    const std::string want = expected_output("vehicle_desc", GetParam());
    EXPECT_EQ(run_file("vehicle_desc"), want);
}

INSTANTIATE_TEST_SUITE_P(vms, vehicle_desc_test, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "scenario" : "company"); });

class vehicle_desc_world_test : public desc_script_kit {};

TEST_F(vehicle_desc_world_test, the_timeline_lists_what_is_introduced_and_obsolete_ones_when_allowed) {
    start(false);
    // the fixture's dated vehicles, the engine (always there) and the demo railcar of 1900
    run("function dated() { local s = []\n"
        "foreach (v in vehicle_desc_x.get_available_vehicles(wt_narrowgauge)) {\n"
        "  local n = v.get_name()\n"
        "  if ([\"NG_Engine\", \"NG_New\", \"NG_Future\", \"NG_Retired\", \"Narrowgauge_Railcar\"].find(n) "
        "!= null)\n"
        "    s.append(n)\n"
        "}\n"
        "s.sort(); return s.reduce(@(a, b) a + \" \" + b) }");
    // The script keeps just the five known names, so other vehicles of the set do not matter, and
    // sorts them, so the order of the list does not either.
    const std::string list = "dated()";
    settings_t& s = world->get_settings();
    // Months count from year 0: 100 * 12 + 0 = 1200. The railcar of 1900 would come at month 22800
    // and so still lies in the future.
    world->set_date(100, 0, 0);
    ASSERT_EQ(world->get_current_month(), 1200u);
    // With the timeline off the five names are listed, even the retired one while obsolete
    // vehicles are forbidden. With it on, NG_Future and the railcar drop out, and NG_Retired stays
    // only if obsolete vehicles are allowed.
    const struct {
        uint8 timeline;
        bool obsolete;
        const char* names;
    } cases[] = {
        {0, false, "NG_Engine NG_Future NG_New NG_Retired Narrowgauge_Railcar"},
        {1, true, "NG_Engine NG_New NG_Retired"},
        {1, false, "NG_Engine NG_New"},
    };
    for (const auto& c : cases) {
        s.set_use_timeline(c.timeline);
        s.set_allow_buying_obsolete_vehicles(c.obsolete);
        EXPECT_EQ(eval(list), c.names) << "timeline " << int(c.timeline) << " obsolete " << c.obsolete;
    }
}

TEST_F(vehicle_desc_world_test, maintenance_follows_the_month_length) {
    start(true);
    // 70000 keeps its low 16 bits: 4464 in a standard month
    const struct {
        // A step of one in the shift doubles the month and with it the maintenance: from 18 to 20
        // makes 4464 * 4 = 17856, from 18 to 16 makes 4464 / 4 = 1116. The wagon's 300 scales
        // alike.
        uint32 shift;
        const char *engine, *wagon;
    } cases[] = {{18, "4464", "300"}, {20, "17856", "1200"}, {16, "1116", "75"}, {17, "2232", "150"}};
    for (const auto& c : cases) {
        world->set_ticks_per_world_month_shift(c.shift);
        EXPECT_EQ(eval("vehicle_desc_x(\"NG_Engine\").get_maintenance()"), c.engine) << c.shift;
        EXPECT_EQ(eval("vehicle_desc_x(\"NG_Wagon\").get_maintenance()"), c.wagon) << c.shift;
    }
}

} // namespace
