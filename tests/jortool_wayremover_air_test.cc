// The way remover on an airstrip: an aircraft taxiing on it blocks the removal and changes
// nothing; one in the air above it does not.
#include <gtest/gtest.h>

#include "jortool_wayremover.h"
#include "player/finance.h"
#include "vehicle/air_kit.h"

namespace {

class wayremover_air_test : public air_world {
protected:
    // Makes both clicks with one tool, since the first only stores the start; returns the second
    // click's answer, null on success.
    const char* remove_runway(koord3d a, koord3d b) {
        tool_wayremover_t tool;
        tool.set_default_param("16");
        tool.flags = tool_t::WFL_LOCAL;
        tool.init(owner);
        tool.work(owner, a);
        EXPECT_FALSE(tool.is_first_click());
        tool.flags = tool_t::WFL_LOCAL;
        return tool.work(owner, b);
    }
    int runway_tiles() const {
        int n = 0;
        for (sint16 x = 0; x < 10; x++) n += ground(x, 0)->hat_weg(air_wt) ? 1 : 0;
        return n;
    }
};

TEST_F(wayremover_air_test, a_taxiing_aircraft_blocks_and_one_in_the_air_does_not) {
    // The runway covers x = 2 to 7, six tiles, and the aircraft at x = 4 stands between the
    // clicked ends.
    draw_air({"..rrrrrr..", ".........."});
    auto* aircraft = new air_vehicle_t(koord3d(4, 0, 0),
                                       desc({.wt = air_wt, .speed_kmh = 240, .power = 2000}), owner, nullptr);
    ground(4, 0)->obj_add(aircraft);
    const sint64 before = owner->get_finance()->get_account_balance();
    const char* refused = remove_runway(koord3d(2, 0, 0), koord3d(7, 0, 0));
    // Stops the test on null, because the next line reads through the pointer.
    ASSERT_NE(refused, nullptr);
    EXPECT_NE(*refused, 0);
    EXPECT_EQ(runway_tiles(), 6);
    EXPECT_EQ(owner->get_finance()->get_account_balance(), before);

    // Only the flight state changes before the same removal is tried again, so it alone decides
    // the outcome.
    aircraft->set_flight_state(air_vehicle_t::flying);
    EXPECT_EQ(remove_runway(koord3d(2, 0, 0), koord3d(7, 0, 0)), nullptr);
    EXPECT_EQ(runway_tiles(), 0);
    // The aircraft leaves the tile's object list before it is deleted, so the tile keeps no
    // pointer to freed memory.
    if (ground(4, 0)->obj_remove(aircraft)) {
        aircraft->set_flag(obj_t::not_on_map);
        delete aircraft;
    }
}

} // namespace
