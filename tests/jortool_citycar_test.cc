// The city car tool: one car (100 with Shift) on a straight or bent road square without cars;
// junctions, squares with a car and a world without car kinds take none.
#include <gtest/gtest.h>

#include "jortool_add_citycar.h"
#include "vehicle/city_car_kit.h"

namespace {

class citycar_tool_test : public city_car_world {
protected:
    int cars_on(sint16 x, sint16 y) {
        int n = 0;
        const grund_t* gr = ground(x, y);
        for (uint8 i = 0; i < gr->get_top(); i++) {
            if (dynamic_cast<private_car_t*>(gr->obj_bei(i))) n++;
        }
        return n;
    }
    const char* add(sint16 x, sint16 y, uint8 flags = 0) {
        if (!world->get_player(1)) world->init_new_player(1, player_t::HUMAN);
        tool_add_citycar_t tool;
        tool.flags = flags;
        return tool.work(world->get_player(1), pos(x, y));
    }
};

TEST_F(citycar_tool_test, straight_squares_take_cars_junctions_and_busy_squares_none) {
    lay(road_layouts::t_junction);
    const uint32 synced = world->get_sync_list().get_count();
    ASSERT_EQ(add(1, 1, tool_t::WFL_SHIFT), nullptr);
    EXPECT_EQ(cars_on(1, 1), 100);
    EXPECT_EQ(world->get_sync_list().get_count(), synced + 100);
    EXPECT_STREQ(add(1, 1), "") << "a car stands there";
    EXPECT_STREQ(add(3, 1), "") << "a junction";
    EXPECT_STREQ(add(0, 0), "") << "no road";
    ASSERT_EQ(add(5, 1), nullptr);
    EXPECT_EQ(cars_on(5, 1), 1);
    private_car_t::clear_descs();
    private_car_t::build_timeline_list(0);
    EXPECT_STREQ(add(4, 1), "") << "no car kind";
}

} // namespace
