// The road layouts the city-car and convoy tests drive on are what their rows say.
#include <gtest/gtest.h>

#include "road_layout_kit.h"

namespace {

class road_layout_kit_test : public road_layout_world {};

TEST_F(road_layout_kit_test, rows_give_roads_lanes_signs_and_crossings) {
    lay(road_layouts::one_way_junction);
    EXPECT_EQ(road_at(3, 1)->get_overtaking_mode(), oneway_mode);
    // The neighbours join this tile east and west; lay() masks backward(east), which is west, so
    // only east is left.
    EXPECT_EQ(road_at(3, 1)->get_ribi(), ribi_t::east) << "one-way: only the arrow's way out";
    EXPECT_EQ(road_at(5, 1)->get_ribi(), ribi_t::east | ribi_t::north) << "the side road stays open";
    EXPECT_EQ(road_at(5, 0)->get_overtaking_mode(), twoway_mode);
    // 3 sets both affinity bits, left and right turns. lane_sign() takes its direction from the
    // road's one-way mask, so lay() must come first.
    roadsign_t* sign = lane_sign(koord(3, 1), 3);
    EXPECT_EQ(sign->get_lane_affinity(), 3);
    EXPECT_TRUE(road_at(3, 1)->has_sign());
    EXPECT_EQ(road_at(3, 1)->get_ribi(), ribi_t::east) << "the sign keeps the road's direction";

    lay(road_layouts::traffic_light);
    roadsign_t* rs = sign_at(koord(3, 3));
    ASSERT_NE(rs, nullptr);
    EXPECT_GT(rs->get_desc()->get_count(), 4) << "a light has more than four images";
    EXPECT_EQ(rs->get_dir(), ribi_t::northsouth);
    // light() set both phase lengths to 0, so even a long step must not switch it.
    world->sync_step(40000, true, false);
    EXPECT_EQ(rs->get_dir(), ribi_t::northsouth) << "the kit holds a light in its phase";
    EXPECT_EQ(road_at(3, 3)->get_ribi(), ribi_t::all);

    lay(road_layouts::rail_crossing);
    // lay() makes no crossing itself: it only builds track on the tile where draw() has already
    // put a road.
    ASSERT_NE(crossing_at(koord(3, 1)), nullptr);
    EXPECT_NE(crossing_at(koord(3, 1))->get_logic(), nullptr);
    EXPECT_TRUE(road_at(3, 1)->is_crossing());
    EXPECT_EQ(road_at(3, 1)->get_ribi(), ribi_t::eastwest);

    // draw() sees a plain '#' here; lay() then sets the flag on this tile alone.
    lay({"#x#"});
    EXPECT_TRUE(road_at(1, 0)->get_citycar_no_entry());
    EXPECT_FALSE(road_at(0, 0)->get_citycar_no_entry());
}

} // namespace
