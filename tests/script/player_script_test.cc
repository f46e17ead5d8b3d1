// Companies as scripts see them: the 25-month accounts in whole units, cash and maintenance,
// the commands that rename, book money and create lines, and the accounts left untouched by reading.
#include <gtest/gtest.h>

#include <tuple>

#include "jorline.h"
#include "network/checklist.h"
#include "player/finance.h"
#include "demo_world_script_kit.h"

namespace {

// Checks the company class of the script API against the live accounts. A test starts a scenario
// VM with start(true) or a company VM with start(false), sets up company 3 through its C++
// objects, evaluates a script expression and compares the text that comes back. Since eval turns a
// raised error into text, refusals are compared in the same way as values. The parameterised suite
// runs the shared player script in both kinds of VM against its expected output.
class player_script_test : public demo_world_script_kit {
protected:
    // Looked up in the world on each call, not kept, so the pointer is also right after a test has
    // torn down its world and started again.
    player_t* company() { return world->get_player(3); }
    finance_t* accounts() { return company()->get_finance(); }
};

// The parameter is the kind of VM: true runs the script as a scenario, false as a company. It goes
// both to start and to the choice of the .out file.
class player_nut_test : public player_script_test, public ::testing::WithParamInterface<bool> {};

// A missing .out file reads as an empty string, so the assertion stops there instead of comparing
// the script's output with nothing.
TEST_P(player_nut_test, output_matches) {
    start(GetParam());
    const std::string expected = expected_output("player", GetParam());
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(run_file("player"), expected);
}

// The lambda names the two runs "company" and "scenario", so a failure shows the VM by name and
// not as 0 or 1.
INSTANTIATE_TEST_SUITE_P(scripts, player_nut_test, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "scenario" : "company"); });

// Money is (cents + 50) / 100 with C++ division, which cuts toward zero: 149 gives 199 / 100 = 1,
// 150 gives 2, -149 gives -99 / 100 = 0 and -150 gives -1. Negative sums are therefore not the
// mirror of positive ones. Counts such as passengers skip this step.
TEST_F(player_script_test, money_turns_into_whole_units_toward_zero_and_counts_stay) {
    start(true);
    const struct {
        sint64 cents;
        const char* units;
    } cash[] = {{150, "2"}, {149, "1"}, {-149, "0"}, {-150, "-1"}, {-151, "-1"}, {1234567, "12346"}};
    for (const auto& c : cash) {
        accounts()->set_account_balance(c.cents);
        EXPECT_EQ(eval("player_x(3).get_cash()[0]"), c.units) << c.cents;
        EXPECT_EQ(eval("player_x(3).get_net_wealth()[0]"), c.units) << c.cents;
    }
    // month 2 of the road accounts: the total is summed from the types
    accounts()->set_history_veh_month(TT_ALL, 2, ATV_CONSTRUCTION_COST, -151);
    // The same -151 as in the money row above: there it reads -1, here it must come back
    // undivided.
    accounts()->set_history_veh_month(TT_ALL, 2, ATV_TRANSPORTED_PASSENGER, -151);
    accounts()->set_history_veh_month(TT_ALL, 2, ATV_TRANSPORTED, 151);
    EXPECT_EQ(eval("player_x(3).get_construction()[2]"), "-1");
    EXPECT_EQ(eval("player_x(3).get_transported_pax()[2]"), "-151");
    EXPECT_EQ(eval("player_x(3).get_transported()[2]"), "151");
    // this month's derived figures come from the per-type rows
    accounts()->set_history_veh_month(TT_ROAD, 0, ATV_TRANSPORTED_MAIL, 7);
    accounts()->set_history_veh_month(TT_RAILWAY, 0, ATV_TRANSPORTED_GOOD, 5);
    // Mail 7 and goods 5 sit in different transport types, so the total of 12 is right only if the
    // sum runs over both types and cargo kinds.
    accounts()->book_convoi_number(3);
    EXPECT_EQ(eval("player_x(3).get_transported_mail()[0]"), "7");
    EXPECT_EQ(eval("player_x(3).get_transported_goods()[0]"), "5");
    EXPECT_EQ(eval("player_x(3).get_transported()[0]"), "12");
    EXPECT_EQ(eval("player_x(3).get_convoys()[0]"), "3");
    // Read before any revenue is booked: a margin is a share of income, and with income at zero
    // the answer must be 0.
    EXPECT_EQ(eval("player_x(3).get_margin()[0]"), "0");
    accounts()->set_history_veh_month(TT_ROAD, 0, ATV_REVENUE_PASSENGER, 10000);
    // Revenue of 10000 less running costs of 7500 leaves 2500 cents: a profit of 25 units and a
    // margin of 25 percent.
    accounts()->set_history_veh_month(TT_ROAD, 0, ATV_RUNNING_COST, -7500);
    EXPECT_EQ(eval("player_x(3).get_income()[0]"), "100");
    EXPECT_EQ(eval("player_x(3).get_operating_profit()[0]"), "25");
    EXPECT_EQ(eval("player_x(3).get_margin()[0]"), "25");
    accounts()->set_history_veh_month(TT_POWERLINE, 0, ATV_REVENUE_GOOD, 250);
    EXPECT_EQ(eval("player_x(3).get_powerline()[0]"), "3");
}

TEST_F(player_script_test, current_cash_is_a_float_that_loses_cents_of_large_sums) {
    start(true);
    accounts()->set_account_balance(1234567);
    EXPECT_EQ(eval("player_x(3).get_current_cash() == 12345.67"), "true");
    EXPECT_EQ(eval("typeof player_x(3).get_current_cash()"), "float");
    run("::small <- player_x(3).get_current_cash()");
    // One cent more must still be a different float: near 12345 neighbouring 32-bit floats lie
    // about 0.001 apart, well below 0.01.
    accounts()->set_account_balance(1234568);
    EXPECT_EQ(eval("player_x(3).get_current_cash() == ::small"), "false");
    // a 32-bit float: cents come back up to about 167,772 units, not beyond
    accounts()->set_account_balance(1234567);
    EXPECT_EQ(eval("(player_x(3).get_current_cash() * 100).tointeger()"), "1234567");
    // 16777217 is 2^24 + 1, the first whole number a 32-bit float cannot hold, so no product in
    // that type can give it back.
    accounts()->set_account_balance(16777217);
    EXPECT_NE(eval("(player_x(3).get_current_cash() * 100).tointeger()"), "16777217");
    // and a cent more of a hundred million units is the same figure
    accounts()->set_account_balance(10000000000LL);
    // At 100,000,000 units neighbouring floats are 8 apart, so the extra cent set next vanishes in
    // the conversion.
    run("::large <- player_x(3).get_current_cash()");
    accounts()->set_account_balance(10000000001LL);
    EXPECT_EQ(eval("player_x(3).get_current_cash() == ::large"), "true");
    // net wealth stays in hundredths
    accounts()->set_account_balance(1234567);
    // Assets of 433 on top of the balance of 1234567 make exactly 1235000, which also shows that
    // this figure is not divided by 100.
    company()->update_assets(433, road_wt);
    EXPECT_EQ(eval("player_x(3).get_current_net_wealth()"), "1235000");
}

// The booked sum of 1001 + 99 = 1100 reads unchanged at shift 18, and each step of the shift
// doubles or halves it: 2200 at 19, 550 at 17, 275 at 16.
TEST_F(player_script_test, maintenance_follows_the_month_length) {
    start(true);
    company()->add_maintenance(1001, road_wt);
    company()->add_maintenance(99, track_wt);
    const struct {
        uint32 shift;
        const char* value;
    } table[] = {{18, "1100"}, {19, "2200"}, {17, "550"}, {16, "275"}};
    for (const auto& c : table) {
        world->set_ticks_per_world_month_shift(c.shift);
        EXPECT_EQ(eval("player_x(3).get_current_maintenance()"), c.value) << c.shift;
    }
    world->set_ticks_per_world_month_shift(18);
}

TEST_F(player_script_test, reading_the_accounts_changes_nothing_the_game_steps_with) {
    start(false);
    // a purchase leaves the total's assets behind until the month's figures are recomputed
    company()->book_new_vehicle(-123456, koord(3, 3), road_wt);
    company()->book_revenue(4321, koord(3, 3), road_wt, 0);
    // A copy by value: accounts() points at the live object, so comparing through it alone would
    // compare the figures with themselves.
    const finance_t before = *accounts();
    const sint64 wealth = accounts()->get_netwealth();
    // Taken after the bookings and before the script reads, so a difference at the end can come
    // only from the reading.
    const checklist_t checklist = world->generate_checklist();
    run("foreach (name in [\"get_construction\", \"get_vehicle_maint\", \"get_new_vehicles\", "
        "\"get_income\",\n"
        "  \"get_maintenance\", \"get_assets\", \"get_cash\", \"get_net_wealth\", \"get_profit\",\n"
        "  \"get_operating_profit\", \"get_margin\", \"get_transported\", \"get_powerline\",\n"
        "  \"get_transported_pax\", \"get_transported_mail\", \"get_transported_goods\", \"get_convoys\",\n"
        "  \"get_way_tolls\"]) player_x(3)[name]()\n");
    // The purchase of -123456 follows the same rounding: -123406 / 100 = -1234.
    EXPECT_EQ(eval("player_x(3).get_new_vehicles()[0]"), "-1234");
    // The vehicle's price counts as an asset of 123456 on top of the balance, although the stored
    // totals have not been recomputed yet.
    EXPECT_EQ(eval("player_x(3).get_net_wealth()[0]"),
              std::to_string((before.get_account_balance() + 123456 + 50) / 100));
    EXPECT_EQ(accounts()->get_netwealth(), wealth);
    EXPECT_EQ(accounts()->get_account_balance(), before.get_account_balance());
    for (int h = 0; h < MAX_PLAYER_HISTORY_MONTHS; h++) {
        for (int type = 0; type < ATC_MAX; type++) {
            EXPECT_EQ(accounts()->get_history_com_month(h, type), before.get_history_com_month(h, type));
            EXPECT_EQ(accounts()->get_history_com_year(h, type), before.get_history_com_year(h, type));
        }
        for (int tt = 0; tt < TT_MAX; tt++)
            for (int type = 0; type < ATV_MAX; type++) {
                EXPECT_EQ(accounts()->get_history_veh_month(tt, h, type),
                          before.get_history_veh_month(tt, h, type))
                    << tt << " " << h << " " << type;
                EXPECT_EQ(accounts()->get_history_veh_year(tt, h, type),
                          before.get_history_veh_year(tt, h, type));
            }
    }
    EXPECT_TRUE(world->generate_checklist() == checklist);
    // the figures read are those the month's own recomputation gives
    accounts()->calc_finance_history();
    EXPECT_EQ(eval("player_x(3).get_net_wealth()[0]"),
              std::to_string((accounts()->get_history_com_month(0, ATC_NETWEALTH) + 50) / 100));
    EXPECT_EQ(
        eval("player_x(3).get_assets()[0]"),
        std::to_string((accounts()->get_history_veh_month(TT_ALL, 0, ATV_NON_FINANCIAL_ASSETS) + 50) / 100));
}

TEST_F(player_script_test, book_cash_is_the_scenarios_and_self_the_companys) {
    start(true);
    accounts()->set_account_balance(100000);
    EXPECT_EQ(eval("player_x(3).book_cash(-500)"), "true");
    EXPECT_EQ(accounts()->get_account_balance(), 99500);
    EXPECT_EQ(eval("player_x(3).get_cash()[0]"), "995");
    // Position 0 means the text starts with the "error" that eval puts before a raised message;
    // the wording after it is left open.
    EXPECT_EQ(eval("player_x(5).book_cash(100)").find("error"), 0u);
    EXPECT_EQ(eval("\"self\" in player_x"), "false");
    // Called by hand to end the scenario VM before a company VM starts in the same test; gtest
    // calls it once more after the body.
    TearDown();
    start(false);
    EXPECT_EQ(eval("\"book_cash\" in player_x"), "false");
    // In a company VM self() is the company the VM runs for, here number 3.
    EXPECT_EQ(eval("player_x.self().nr"), "3");
    EXPECT_EQ(eval("player_x.self(1, 2).is_valid()"), "true");
}

TEST_F(player_script_test, create_line_makes_a_line_of_the_waytypes_type) {
    start(false);
    const struct {
        const char* waytype;
        jorline_t::linetype type;
    } table[] = {{"wt_road", jorline_t::truckline},    {"wt_tram", jorline_t::tramline},
                 {"wt_maglev", jorline_t::maglevline}, {"wt_air", jorline_t::airline},
                 {"wt_rail", jorline_t::trainline},    {"wt_water", jorline_t::shipline}};
    uint32 count = 0;
    for (const auto& c : table) {
        EXPECT_EQ(eval(std::string("player_x(3).create_line(") + c.waytype + ")"), "true") << c.waytype;
        const auto& lines = company()->jorlinemgmt.get_line_list();
        // Counting up by one per call shows that each create_line adds exactly one line.
        ASSERT_EQ(lines.get_count(), ++count) << c.waytype;
        bool found = false;
        // Searches the whole list, so the test does not depend on where a new line is put.
        for (linehandle_t l : lines) found = found || l->get_linetype() == c.type;
        EXPECT_TRUE(found) << c.waytype;
    }
    // 65537 is 1 in its low 16 bits, so it is refused only if the range is checked before the
    // number is narrowed.
    for (const char* bad : {"0", "4", "-1", "9", "17", "65537"})
        EXPECT_EQ(eval(std::string("player_x(3).create_line(") + bad + ")"),
                  "error: Invalid waytype provided")
            << bad;
    // The refused calls must not leave a line behind: the count is still the six made above.
    EXPECT_EQ(company()->jorlinemgmt.get_line_count(), count);
    EXPECT_EQ(eval("player_x(3).get_line_list().get_count()"), std::to_string(count));
}

TEST_F(player_script_test, a_company_renames_itself_only) {
    start(false);
    EXPECT_EQ(eval("player_x(3).set_name(\"Fjord Haul\")"), "true");
    EXPECT_STREQ(company()->get_name(), "Fjord Haul");
    // Held as a std::string, so the old name survives even if the rename were to overwrite the
    // company's own buffer.
    const std::string other = world->get_player(4)->get_name();
    // The returned text is not compared; what counts is that company 4 keeps its name.
    eval("player_x(4).set_name(\"Taken\")");
    EXPECT_EQ(world->get_player(4)->get_name(), other);
    EXPECT_EQ(eval("player_x(3).set_name(null)"), "error: Called null tool");
}

// The counterpart of the test above: the scenario VM may rename company 4. The comma in the name
// shows that the text arrives whole and is not split at it.
TEST_F(player_script_test, a_scenario_renames_any_company) {
    start(true);
    EXPECT_EQ(eval("player_x(4).set_name(\"Nord, Sud\")"), "true");
    EXPECT_STREQ(world->get_player(4)->get_name(), "Nord, Sud");
}

} // namespace
