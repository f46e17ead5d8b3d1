// The world's histories rebuilt for old savegames: transported goods from the companies'
// months and years, the city columns of a world whose cities keep no rows.
#include <gtest/gtest.h>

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

} // namespace
