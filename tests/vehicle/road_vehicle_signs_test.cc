// Road vehicles and signs: minimum speeds and private roads close a tile to some vehicles.
#include <gtest/gtest.h>

#include "../obj/sign_world.h"
#include "descriptor/vehicle_desc.h"
#include "obj/roadsign.h"
#include "vehicle/road_vehicle.h"

namespace {

class road_vehicle_signs_test : public sign_world_test {};

TEST_F(road_vehicle_signs_test, minimum_speed_and_private_roads) {
    for (sint16 x = 0; x < 3; x++) build(road, x, 0, ribi_t::eastwest);
    // Pak files give the minimum in km/h.
    const roadsign_desc_t* fast_only = add_sign({.name = "min60", .min_speed = 60});
    const roadsign_desc_t* private_road =
        add_sign({.name = "private", .flags = roadsign_desc_t::PRIVATE_ROAD});
    place(new roadsign_t(nullptr, at(1, 0), ribi_t::east, fast_only));
    roadsign_t* gate = place(new roadsign_t(nullptr, at(2, 0), ribi_t::east, private_road));

    vehicle_desc_t slow{road_wt, 50, vehicle_desc_t::diesel};
    vehicle_desc_t fast{road_wt, 80, vehicle_desc_t::diesel};
    road_vehicle_t slow_bus(at(0, 0), &slow, nullptr, nullptr);
    road_vehicle_t fast_bus(at(0, 0), &fast, nullptr, nullptr);
    EXPECT_TRUE(slow_bus.check_next_tile(ground(0, 0)));
    EXPECT_FALSE(slow_bus.check_next_tile(ground(1, 0))) << "slower than the sign's minimum";
    EXPECT_TRUE(fast_bus.check_next_tile(ground(1, 0)));

    // The mask holds one bit per company: bits 0 to 7 north-south, 8 to 15 east-west.
    gate->set_ticks_ns(0);
    gate->set_ticks_ow(0);
    EXPECT_FALSE(fast_bus.check_next_tile(ground(2, 0))) << "no company may pass";
    const uint8 nr = fast_bus.get_player_nr();
    if (nr < 8) {
        gate->set_ticks_ns((uint8)(1u << nr));
    } else {
        gate->set_ticks_ow((uint8)(1u << (nr - 8)));
    }
    EXPECT_TRUE(fast_bus.check_next_tile(ground(2, 0))) << "the owner's bit lets it pass";
}

} // namespace
