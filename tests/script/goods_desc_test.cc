// good_desc_x and good_desc_list_x: goods_desc.nut in both VMs over 20 goods, and the revenue by
// the world's reference speeds and lowest factor.
#include <gtest/gtest.h>

#include "bauer/goods_manager.h"
#include "descriptor/goods_desc.h"
#include "desc_script_kit.h"

namespace {

class goods_desc_test : public desc_script_kit, public ::testing::WithParamInterface<bool> {};

TEST_P(goods_desc_test, output_matches) {
    start(GetParam());
    const std::string want = expected_output("goods_desc", GetParam());
    EXPECT_EQ(run_file("goods_desc"), want);
}

INSTANTIATE_TEST_SUITE_P(vms, goods_desc_test, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "scenario" : "company"); });

class goods_desc_world_test : public desc_script_kit {};

TEST_F(goods_desc_world_test, revenue_rises_with_speed_over_the_reference) {
    start(true);
    ASSERT_EQ(goods_manager_t::get_info("Apfel")->get_value(), 100)
        << "the fixture's value at multiplier 1000";
    world->get_settings().set_bonus_basefactor(125);
    for (int i = 0; i < 8; i++) world->set_average_speed(i, 10 * (i + 1));
    world->set_average_speed(0, 60);
    const struct {
        const char* call;
        const char* revenue;
    } cases[] = {
        {"wt_road, 90", "150000"},  // kmh_base 50: 1000 + 50 * 10
        {"wt_road, 30", "50000"},   // 1000 - 500
        {"wt_road, 60", "100000"},  // at the reference the factor is 1000
        {"wt_road, 0", "12500"},    // 1000 - 1000 is below the lowest factor 125
        {"wt_road, 61", "101000"},  // 6100 / 60 truncates to 101
        {"wt_all, 77", "110000"},   // index 6 (70 km/h)
        {"wt_power, 88", "110000"}, // index 7 (80 km/h)
        {"wt_air, 44", "110000"},   // index 3 (40 km/h)
        {"wt_tram, 77", "110000"},  // tram is index 6 as well
        {"wt_rail, 22", "110000"},  // index 1 (20 km/h)
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval(std::string("good_desc_x(\"Apfel\").calc_revenue(") + c.call + ")"), c.revenue)
            << c.call;

    world->get_settings().set_bonus_basefactor(2000);
    EXPECT_EQ(eval("good_desc_x(\"Apfel\").calc_revenue(wt_road, 90)"), "200000") << "the lowest factor wins";
    world->get_settings().set_bonus_basefactor(125);
    // a reference speed of 0 counts as reached: the factor is 1000
    world->set_average_speed(0, 0);
    EXPECT_EQ(eval("good_desc_x(\"Apfel\").calc_revenue(wt_road, 500)"), "100000");
    // without speed bonus the speed does not count
    world->set_average_speed(0, 60);
    EXPECT_EQ(eval("good_desc_x(\"Birne\").calc_revenue(wt_road, 900)"), "20000");
}

} // namespace

namespace {

TEST_F(goods_desc_world_test, without_timeline_the_reference_speeds_are_the_defaults) {
    start(false);
    world->get_settings().set_use_timeline(0);
    world->get_settings().set_bonus_basefactor(125);
    world->recalc_average_speed();
    // half as fast again as each default reference speed gives 1000 + 50 * 10; water's 35 km/h twice
    const struct {
        const char* call;
        const char* revenue;
    } cases[] = {{"wt_road, 90", "150000"}, {"wt_rail, 120", "150000"},      {"wt_water, 70", "200000"},
                 {"wt_air, 525", "150000"}, {"wt_monorail, 120", "150000"},  {"wt_maglev, 300", "150000"},
                 {"wt_tram, 90", "150000"}, {"wt_narrowgauge, 90", "150000"}};
    for (const auto& c : cases)
        EXPECT_EQ(eval(std::string("good_desc_x(\"Apfel\").calc_revenue(") + c.call + ")"), c.revenue)
            << c.call;
}

} // namespace
