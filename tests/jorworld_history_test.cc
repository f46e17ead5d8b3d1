// The world's histories rebuilt for old savegames: transported goods from the companies'
// months and years, the city columns from the cities' rows of the same age.
#include <gtest/gtest.h>

#include "jorcity.h"
#include "obj/map_obj_fixture.h"
#include "player/finance.h"
#include "player/jorplay.h"

namespace {

class world_history_test : public map_obj_test {};

TEST_F(world_history_test, restore_history_takes_the_companies_transported_goods_of_older_rows) {
    finance_t* f = world.get_player(0)->get_finance();
    f->book_transported(500, road_wt, 0);
    f->calc_finance_history();
    f->roll_history_month();
    f->roll_history_year();
    ASSERT_EQ(f->get_history_veh_month(TT_ALL, 1, ATV_TRANSPORTED), 500);
    ASSERT_EQ(world.get_finance_history_month(1, karte_t::WORLD_TRANSPORTED_GOODS), 0);
    world.restore_history(true);
    EXPECT_EQ(world.get_finance_history_month(1, karte_t::WORLD_TRANSPORTED_GOODS), 500);
    EXPECT_EQ(world.get_finance_history_year(1, karte_t::WORLD_TRANSPORTED_GOODS), 500);
    EXPECT_EQ(world.get_finance_history_month(2, karte_t::WORLD_TRANSPORTED_GOODS), 0);
    world.restore_history(false);
    EXPECT_EQ(world.get_finance_history_month(1, karte_t::WORLD_TRANSPORTED_GOODS), 500);
    for (int row = 1; row < 12; row++) {
        EXPECT_EQ(world.get_finance_history_month(row, karte_t::WORLD_CITICENS), 0);
        EXPECT_EQ(world.get_finance_history_year(row, karte_t::WORLD_GROWTH), 0);
    }
}

// Two bare cities with month and year rows: row r of the month table holds 100 + r citizens,
// 10 + r passengers transported of 40 generated, mail 3 of 4, goods 1 of 2.
TEST_F(world_history_test, the_city_columns_are_the_cities_sums_of_the_row_of_the_same_age) {
    for (const char* name : {"Aby", "Bey"}) {
        stadt_t* city = new stadt_t(koord(1, 1), name);
        for (bool monthly : {true, false}) {
            sint64* h = monthly ? city->get_city_history_month() : city->get_city_history_year();
            for (int row = 0; row < 12; row++) {
                sint64* r = h + row * MAX_CITY_HISTORY;
                r[HIST_CITICENS] = 100 + row;
                r[HIST_PAS_TRANSPORTED] = 10 + row;
                r[HIST_PAS_GENERATED] = 40;
                r[HIST_MAIL_TRANSPORTED] = 3;
                r[HIST_MAIL_GENERATED] = 4;
                r[HIST_GOODS_RECEIVED] = 1;
                r[HIST_GOODS_NEEDED] = 2;
            }
        }
        world.add_city(city);
    }
    world.restore_history(false);
    for (int row = 0; row < 12; row++) {
        SCOPED_TRACE(row);
        EXPECT_EQ(world.get_finance_history_month(row, karte_t::WORLD_CITICENS), 2 * (100 + row));
        EXPECT_EQ(world.get_finance_history_year(row, karte_t::WORLD_CITICENS), 2 * (100 + row));
        // The generated and needed sums start at 1.
        EXPECT_EQ(world.get_finance_history_month(row, karte_t::WORLD_PAS_RATIO),
                  2 * (10 + row) * 10000 / 81);
        EXPECT_EQ(world.get_finance_history_month(row, karte_t::WORLD_PAS_GENERATED), 80);
        EXPECT_EQ(world.get_finance_history_year(row, karte_t::WORLD_MAIL_RATIO), 6 * 10000 / 9);
        EXPECT_EQ(world.get_finance_history_month(row, karte_t::WORLD_MAIL_GENERATED), 8);
        EXPECT_EQ(world.get_finance_history_month(row, karte_t::WORLD_GOODS_RATIO), 2 * 10000 / 5);
    }
    // Older rows have more citizens: the towns shrank by 2 a month; the oldest row has no growth.
    EXPECT_EQ(world.get_finance_history_month(1, karte_t::WORLD_GROWTH), -2);
    EXPECT_EQ(world.get_finance_history_month(11, karte_t::WORLD_GROWTH), 0);
    EXPECT_EQ(world.get_finance_history_month(0, karte_t::WORLD_GROWTH), 200 - 202)
        << "row 0 against last month's citizens";
    EXPECT_EQ(world.get_finance_history_year(0, karte_t::WORLD_GROWTH), -2);
    EXPECT_EQ(world.get_finance_history_month(0, karte_t::WORLD_TOWNS), 2);

    // A damaged savegame's counts are cut, so that the sums and ratios cannot overflow.
    world.get_cities()[0]->get_city_history_month()[HIST_PAS_TRANSPORTED] = INT64_MAX;
    world.get_cities()[1]->get_city_history_month()[HIST_PAS_TRANSPORTED] = INT64_MAX;
    world.get_cities()[0]->get_city_history_month()[HIST_CITICENS] = INT64_MIN;
    world.update_history();
    EXPECT_EQ(world.get_finance_history_month(0, karte_t::WORLD_PAS_RATIO), (2LL << 40) * 10000 / 81);
    EXPECT_EQ(world.get_finance_history_month(0, karte_t::WORLD_CITICENS), 100 - (1LL << 40));
}

} // namespace
