// Company accounts: initial rows, derived figures, the month roll, scaled maintenance and the
// accounts record in the current and the old layout.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "dataobj/loadsave.h"
#include "player/finance.h"
#include "player/jorplay.h"
#include "world_fixture.h"

namespace {

// Fixture with a world on a small map and one scratch save file. Tests that write use
// write_then_read; for the others the file does not exist at TearDown, which does no harm because
// the result of remove is ignored.
class finance_test : public world_test_t {
protected:
    void SetUp() override {
        world_test_t::SetUp();
        make_map(8, 8, 18);
    }
    void TearDown() override {
        remove(path.c_str());
        world_test_t::TearDown();
    }
    // The reference points into the player of that slot, so it must not be used once TearDown has
    // taken the world down.
    finance_t& accounts(uint8 nr = 0) { return *world.get_player(nr)->get_finance(); }

    // Writes a file of version with fn, then reads it with read; returns whether reading failed.
    bool write_then_read(const char* version, const std::function<void(loadsave_t&)>& fn,
                         const std::function<void(loadsave_t&)>& read) {
        {
            // The writer lives in its own block so that it is closed and destroyed before the same
            // path is opened for reading.
            loadsave_t f;
            EXPECT_TRUE(f.wr_open(path.c_str(), loadsave_t::binary, "pak/", version));
            fn(f);
            EXPECT_EQ(f.close(), nullptr);
        }
        loadsave_t f;
        EXPECT_TRUE(f.rd_open(path.c_str()));
        read(f);
        // The error flag is fetched before close and handed back without a check here, since some
        // tests want the read to fail.
        const bool failed = f.is_error();
        f.close();
        return failed;
    }

    // The process id keeps test programs that run at the same time from overwriting each other's
    // file. Within one test the path is reused by successive calls of write_then_read.
    std::string path = ::testing::TempDir() + "jor_finance_" + std::to_string(getpid()) + ".sve";
};

} // namespace

TEST_F(finance_test, a_new_company_has_its_starting_money_in_every_row) {
    finance_t& f = accounts();
    const sint64 start = world.get_settings().get_starting_money(sint16(world.get_last_year()));
    // With a start of zero the cash checks below could not tell filled rows from cleared ones.
    ASSERT_GT(start, 0);
    EXPECT_EQ(f.get_account_balance(), start);
    // The month count bounds the yearly tables here too, so those need at least as many rows.
    for (int row = 0; row < MAX_PLAYER_HISTORY_MONTHS; row++) {
        EXPECT_EQ(f.get_history_com_month(row, ATC_CASH), start);
        EXPECT_EQ(f.get_history_com_year(row, ATC_NETWEALTH), start);
        EXPECT_EQ(f.get_history_com_month(row, ATC_ALL_CONVOIS), 0);
        for (int tt = 0; tt < TT_MAX; tt++) EXPECT_EQ(f.get_history_veh_year(tt, row, ATV_PROFIT), 0);
    }
}

TEST_F(finance_test, derived_figures_and_margins) {
    finance_t& f = accounts();
    // A first calculation with nothing booked covers the case of zero revenue, where the margin
    // must be 0 instead of a division by zero.
    f.calc_finance_history();
    EXPECT_EQ(f.get_history_veh_month(TT_ALL, 0, ATV_PROFIT_MARGIN), 0) << "no revenue, no division";
    // The last argument is the kind of load. In the tests below kind 1 turns up as mail and kind 2
    // as goods.
    f.book_revenue(100000, road_wt, 0);
    f.book_running_costs(-25000, road_wt);
    // Kind 2 would count as goods for a tram or a lorry, but power line income must stay out of
    // the goods figure, which is checked as 0 below.
    f.book_revenue(5000, powerline_wt, 2);
    f.book_construction_costs(-700, track_wt);
    f.calc_finance_history();
    // The margin is in hundredths of a percent: (100000 - 25000) * 10000 / 100000 = 7500, that is
    // 75 percent.
    EXPECT_EQ(f.get_history_veh_month(TT_ROAD, 0, ATV_PROFIT_MARGIN), 7500);
    EXPECT_EQ(f.get_history_veh_year(TT_ROAD, 0, ATV_OPERATING_PROFIT), 75000);
    // Power lines count in the total revenue, not in the transport revenue.
    EXPECT_EQ(f.get_history_veh_month(TT_ALL, 0, ATV_REVENUE), 105000);
    EXPECT_EQ(f.get_history_veh_month(TT_ALL, 0, ATV_REVENUE_TRANSPORT), 100000);
    EXPECT_EQ(f.get_history_veh_month(TT_ALL, 0, ATV_REVENUE_GOOD), 0);
    // The total profit takes in all four bookings, construction included, and comes to 79300.
    EXPECT_EQ(f.get_history_veh_month(TT_ALL, 0, ATV_PROFIT), 100000 - 25000 + 5000 - 700);
    EXPECT_EQ(f.get_history_com_month(0, ATC_CASH), f.get_account_balance());
    EXPECT_EQ(finance_t::translate_waytype_to_tt(overheadlines_wt), TT_OTHER);
    EXPECT_EQ(finance_t::translate_waytype_to_tt(air_wt), TT_AIR);
}

// Figures that describe a state, the convoy count and the scenario completion, are carried into
// the new row 0, while the monthly sums start again from zero. Cash is 0 right after the roll, so
// row 0 must not be read as the balance at that point.
TEST_F(finance_test, the_roll_keeps_convoys_and_completion_and_clears_cash) {
    finance_t& f = accounts();
    f.book_convoi_number(3);
    f.set_scenario_completed(40);
    f.book_revenue(900, road_wt, 1);
    f.calc_finance_history();
    f.roll_history_month();
    EXPECT_EQ(f.get_history_com_month(0, ATC_ALL_CONVOIS), 3);
    EXPECT_EQ(f.get_history_com_month(0, ATC_SCENARIO_COMPLETED), 40);
    EXPECT_EQ(f.get_history_com_month(0, ATC_CASH), 0);
    EXPECT_EQ(f.get_history_com_month(0, ATC_NETWEALTH), 0);
    EXPECT_EQ(f.get_history_veh_month(TT_ROAD, 0, ATV_REVENUE_MAIL), 0);
    // The closed month has moved to row 1 and kept its 900.
    EXPECT_EQ(f.get_history_veh_month(TT_ROAD, 1, ATV_REVENUE_MAIL), 900);
    EXPECT_EQ(f.get_history_veh_year(TT_ROAD, 0, ATV_REVENUE_MAIL), 900) << "years roll only in January";
}

TEST_F(finance_test, maintenance_follows_the_month_length) {
    // Maintenance is stored for a month length of shift 18 and scaled by 2^(shift - 18). Shift 20
    // gives 1000 * 4 = 4000, shift 16 gives 1003 / 4 = 250.75, rounded down to 250. Negative
    // values round down as well: -250.75 becomes -251, where a division that drops the fraction
    // would give -250.
    struct case_t {
        uint32 shift;
        sint64 stored, charged;
    } cases[] = {{18, 1000, 1000}, {20, 1000, 4000}, {16, 1003, 250}, {16, -1003, -251}};
    for (const case_t& c : cases) {
        world.set_ticks_per_world_month_shift(c.shift);
        // A fresh account per case keeps the maintenance of the earlier cases out of the sums. It
        // has no company, so the calls used here must work without one.
        finance_t f(nullptr, &world);
        f.book_maintenance(c.stored, road_wt);
        EXPECT_EQ(f.get_maintenance(TT_ROAD), c.stored);
        EXPECT_EQ(f.get_maintenance(TT_ALL), c.stored);
        EXPECT_EQ(f.get_maintenance_with_bits(TT_ALL), c.charged) << c.shift;
        // The charge stands in row 0 once new_month returns, with its sign turned because costs
        // are negative in the history: a charge of 4000 is entered as -4000.
        f.new_month();
        EXPECT_EQ(f.get_history_veh_month(TT_ROAD, 0, ATV_INFRASTRUCTURE_MAINTENANCE), -c.charged);
    }
}

TEST_F(finance_test, the_record_round_trips_and_keeps_what_it_knows_of_a_later_layout) {
    finance_t& f = accounts();
    f.book_revenue(12345, tram_wt, 2);
    f.book_convoi_number(2);
    f.set_account_overdrawn(3);
    // The copy starts with the initial rows and no bookings, so the figures checked below can only
    // come from the file.
    finance_t copy(nullptr, &world);
    EXPECT_FALSE(write_then_read(
        "0.120.8", [&](loadsave_t& file) { f.rdwr(&file); }, [&](loadsave_t& file) { copy.rdwr(&file); }));
    EXPECT_EQ(copy.get_account_balance(), f.get_account_balance());
    EXPECT_EQ(copy.get_account_overdrawn(), 3);
    EXPECT_EQ(copy.get_history_veh_year(TT_TRAM, 0, ATV_REVENUE_GOOD), 12345);
    EXPECT_EQ(copy.get_history_com_month(0, ATC_ALL_CONVOIS), 2);

    // 27 years, 26 months, 12 transport types, 5 and 30 figures: the extra values are dropped.
    auto later = [](loadsave_t& file) {
        sint64 balance = 777, start = 999;
        sint32 overdrawn = 1;
        file.rdwr_longlong(balance);
        file.rdwr_long(overdrawn);
        file.rdwr_longlong(start);
        // Counts in file order: years, months, transport types, company figures, vehicle figures.
        // They stand before the tables because the reader needs them to find its way past the
        // surplus values.
        sint8 counts[5] = {27, 26, 12, 5, 30};
        for (sint8& c : counts) file.rdwr_byte(c);
        // The company tables are numbered straight through: 0 to 134 for the years, 135 to 264 for
        // the months.
        for (int n = 0; n < 27 * 5 + 26 * 5; n++) {
            sint64 v = n;
            file.rdwr_longlong(v);
        }
        for (int table = 0; table < 2; table++) {
            for (int tt = 0; tt < 12; tt++) {
                // Table 0 is the yearly one with 27 rows, table 1 the monthly one with 26.
                for (int row = 0; row < (table ? 26 : 27); row++) {
                    for (int t = 0; t < 30; t++) {
                        // The value spells its own place, with the type in the millions, the row
                        // in the thousands and the figure below that, so a wrong step in one of
                        // them shows. Type 8, row 3, figure 1 is 8003001.
                        sint64 v = tt * 1000000 + row * 1000 + t;
                        file.rdwr_longlong(v);
                    }
                }
            }
        }
    };
    finance_t read(nullptr, &world);
    EXPECT_FALSE(write_then_read("0.120.8", later, [&](loadsave_t& file) { read.rdwr(&file); }));
    EXPECT_EQ(read.get_account_balance(), 777);
    EXPECT_EQ(read.get_starting_money(), 999);
    EXPECT_EQ(read.get_history_com_year(1, ATC_NETWEALTH), 6) << "row 1 starts at value 5";
    // The months begin after 27 rows of 5 values, surplus rows and figures included. A reader that
    // skipped by its own smaller counts would land too early.
    EXPECT_EQ(read.get_history_com_month(0, ATC_CASH), 27 * 5);
    // A cell far into the table, type 10, row 24, figure 25, must read 10024025.
    EXPECT_EQ(read.get_history_veh_year(TT_POWERLINE, 24, ATV_DELIVERED), 10 * 1000000 + 24 * 1000 + 25);
    EXPECT_EQ(read.get_history_veh_month(TT_AIR, 3, ATV_REVENUE_MAIL), 8 * 1000000 + 3 * 1000 + 1);
}

TEST_F(finance_test, broken_records_are_refused) {
    // A negative count, and a record cut after its counts.
    for (sint8 bad : {sint8(-1), sint8(25)}) {
        auto broken = [bad](loadsave_t& file) {
            sint64 money = 5;
            sint32 overdrawn = 0;
            file.rdwr_longlong(money);
            file.rdwr_long(overdrawn);
            file.rdwr_longlong(money);
            // With -1 the count itself must be refused. With 25 the counts hold up, and the read
            // fails because no table values follow them.
            sint8 counts[5] = {25, bad, 11, 4, 26};
            for (sint8& c : counts) file.rdwr_byte(c);
        };
        // A new account per case, so that nothing of a failed read carries over.
        finance_t read(nullptr, &world);
        EXPECT_TRUE(write_then_read("0.120.8", broken, [&](loadsave_t& file) { read.rdwr(&file); }))
            << int(bad);
    }
}

TEST_F(finance_test, an_old_block_of_110007_imports) {
    // 12 yearly then 12 monthly rows of 15 values (19 without 7 to 10), then the starting money.
    auto old = [](loadsave_t& file) {
        for (int table = 0; table < 2; table++) {
            for (int row = 0; row < 12; row++) {
                for (int t = 0; t < MAX_PLAYER_COST; t++) {
                    // Writing these four would shift the values after them. Without them 2 * 12 *
                    // 15 = 360 values come before the starting money.
                    if (t >= COST_NETWEALTH && t <= COST_MARGIN) continue;
                    sint64 v = 0;
                    // The row number in the income tells the rows apart, so year 3 must read
                    // 10003.
                    if (t == COST_INCOME) v = 10000 + row;
                    if (t == COST_VEHICLE_RUN) v = -2500;
                    if (t == COST_CASH) v = 50000;
                    if (t == COST_ASSETS) v = 7000;
                    // The old tolls are one signed figure that the import splits: a positive value
                    // becomes toll received, a negative one toll paid. The two tables differ in
                    // sign to cover both.
                    if (t == COST_WAY_TOLLS) v = table == 0 ? 30 : -30;
                    if (t == COST_ALL_TRANSPORTED) v = 44;
                    if (t == COST_POWERLINES) v = 60;
                    file.rdwr_longlong(v);
                }
            }
        }
        sint64 start = 123456;
        file.rdwr_longlong(start);
    };
    finance_t f(nullptr, &world);
    ASSERT_FALSE(write_then_read("0.110.7", old, [&](loadsave_t& file) { f.rdwr(&file); }));
    EXPECT_EQ(f.get_starting_money(), 123456);
    // The old block knows no transport types, so its figures are expected both in the total and
    // under TT_OTHER.
    for (int tt : {TT_ALL, TT_OTHER}) {
        EXPECT_EQ(f.get_history_veh_year(tt, 3, ATV_REVENUE_GOOD), 10003);
        EXPECT_EQ(f.get_history_veh_year(tt, 3, ATV_REVENUE_TRANSPORT), 10003);
        // Recomputed whatever was stored: income + running + power lines + tolls.
        EXPECT_EQ(f.get_history_veh_month(tt, 0, ATV_OPERATING_PROFIT), 10000 - 2500 + 60 - 30);
        EXPECT_EQ(f.get_history_veh_year(tt, 0, ATV_TOLL_RECEIVED), 30);
        EXPECT_EQ(f.get_history_veh_month(tt, 0, ATV_TOLL_PAID), -30);
        EXPECT_EQ(f.get_history_veh_year(tt, 0, ATV_TRANSPORTED_GOOD), 44) << "yearly rows only";
        EXPECT_EQ(f.get_history_veh_month(tt, 0, ATV_TRANSPORTED_GOOD), 0);
    }
    // The operating profit of 7590 is set against the income of 10000, so the margin is 7590.
    // Power lines and tolls count in the profit but not in the divisor.
    EXPECT_EQ(f.get_history_veh_year(TT_ALL, 0, ATV_PROFIT_MARGIN), (10000 - 2500 + 60 + 30) * 10000 / 10000);
    EXPECT_EQ(f.get_history_veh_year(TT_OTHER, 0, ATV_PROFIT_MARGIN), 0)
        << "the margin goes to the total only";
    EXPECT_EQ(f.get_history_veh_month(TT_POWERLINE, 5, ATV_REVENUE), 60);
    // Net wealth is cash plus assets, 50000 + 7000. Row 11 is the last one the block holds.
    EXPECT_EQ(f.get_history_com_year(11, ATC_NETWEALTH), 57000);
    // Rows 12 to 24 have no counterpart in the block and keep their initial values, which are
    // equal.
    EXPECT_EQ(f.get_history_com_month(12, ATC_CASH), f.get_history_com_month(24, ATC_CASH))
        << "older rows kept";
}

// This layout has neither a monthly table nor a starting money. Its twelve rows of nine figures go
// to the years, and the months keep what the constructor put there.
TEST_F(finance_test, a_block_older_than_84007_fills_only_years) {
    auto old = [](loadsave_t& file) {
        for (int row = 0; row < 12; row++) {
            for (int t = 0; t < 9; t++) {
                sint64 v = t == COST_CASH ? 111 : 0;
                file.rdwr_longlong(v);
            }
        }
    };
    finance_t f(nullptr, &world);
    // Taken before reading, so that the checks on the monthly rows can show that the import left
    // them alone.
    const sint64 start = f.get_starting_money();
    ASSERT_FALSE(write_then_read("0.84.5", old, [&](loadsave_t& file) { f.rdwr(&file); }));
    EXPECT_EQ(f.get_history_com_year(0, ATC_CASH), 111);
    EXPECT_EQ(f.get_history_com_month(0, ATC_CASH), start);
    EXPECT_EQ(f.get_history_com_month(11, ATC_NETWEALTH), start);
}
