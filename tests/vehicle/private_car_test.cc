// City cars: the dated list of types, creation on a road, the savegame record with its older
// forms and broken input, and destruction.
#include "vehicle/private_car.h"

#include <gtest/gtest.h>

#include "traffic_kit.h"

namespace {

class private_car_test : public traffic_world {};

TEST_F(private_car_test, a_new_car_starts_slow_with_a_fresh_ring) {
    draw({"#####"});
    add_fixture_types();
    private_car_t* car = place_car(2, 0);
    EXPECT_EQ(car->get_current_speed(), private_car_t::START_SPEED);
    EXPECT_EQ(car->get_route().get_count(), 255u);
    EXPECT_EQ(car->get_route_index(), 0);
    EXPECT_EQ(car->get_route()[0], car->pos_next);
    EXPECT_EQ(car->get_route()[1], koord3d::invalid);
    EXPECT_EQ(car->get_time_to_life(), 36 << 20);
    EXPECT_EQ(car->get_pos_prev(), koord3d::invalid);
    EXPECT_EQ(car->get_yielding_quit_index(), -1);
    EXPECT_EQ(car->get_lane_affinity_end_index(), 255);
    EXPECT_TRUE(car->get_desc() == alpha || car->get_desc() == beta);
}

} // namespace
