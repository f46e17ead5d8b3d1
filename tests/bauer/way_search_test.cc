// The way builder's tile search on drawn maps: around water, over a ridge along its slopes,
// along existing roads, the cost and step limits, rivers ending at the sea, the elevated
// two-level search and the straight staircase line.
#include <gtest/gtest.h>

#include "bauer/wegbauer.h"
#include "dataobj/settings.h"
#include "utils/log_capture.h"
#include "way_builder_world.h"

namespace {

class way_search : public way_builder_world_t {
protected:
    bool route_avoids_water(const way_builder_t& b) const {
        for (const koord3d& k : b.get_route())
            if (world.lookup(k)->is_water()) return false;
        return true;
    }
    // Each route entry is one step from the next.
    static bool is_connected(const way_builder_t& b) {
        for (uint32 i = 1; i < b.get_count(); i++)
            if (koord_distance(b.get_route()[i - 1].get_2d(), b.get_route()[i].get_2d()) != 1) return false;
        return true;
    }
};

TEST_F(way_search, a_road_goes_around_a_lake_and_lists_the_target_first) {
    draw({"11111111111", "11111111111", "11110001111", "11110001111", "11110001111", "11111111111",
          "11111111111"});
    ASSERT_TRUE(ground(4, 2)->is_water());
    way_builder_t b(company);
    b.init_builder(way_builder_t::strasse, road);
    b.calc_route(at(1, 2), at(8, 2));
    ASSERT_GT(b.get_count(), 8u);
    EXPECT_EQ(b.get_route()[0], at(8, 2));
    EXPECT_EQ(b.get_route()[b.get_count() - 1], at(1, 2));
    EXPECT_TRUE(route_avoids_water(b));
    EXPECT_TRUE(is_connected(b));
    EXPECT_TRUE(b.is_route_reversed());
}

TEST_F(way_search, a_road_climbs_a_ridge_only_along_its_slopes) {
    // A ridge two levels high runs north-south through the middle.
    draw({"1112221111", "1112321111", "1112321111", "1112321111", "1112221111"});
    way_builder_t b(company);
    b.init_builder(way_builder_t::strasse, road);
    b.calc_route(at(0, 2), at(8, 2));
    ASSERT_GT(b.get_count(), 0u);
    EXPECT_TRUE(is_connected(b));
    b.build();
    for (const koord3d& k : b.get_route()) {
        const grund_t* gr = world.lookup(k);
        const weg_t* w = gr->get_weg(road_wt);
        ASSERT_NE(w, nullptr);
        if (gr->get_weg_hang() != slope_t::flat) {
            EXPECT_EQ(ribi_t::doubles(ribi_type(gr->get_weg_hang())),
                      ribi_t::doubles(w->get_ribi_unmasked()));
        }
    }
}

TEST_F(way_search, the_start_as_target_the_cost_limit_and_bad_positions_give_no_route) {
    draw({"11111111111", "11111111111", "11111111111"});
    way_builder_t b(company);
    b.init_builder(way_builder_t::strasse, road);
    b.calc_route(at(2, 1), at(2, 1));
    EXPECT_EQ(b.get_count(), 0u) << "start is target";
    b.set_maximum(5);
    b.calc_route(at(0, 1), at(9, 1));
    EXPECT_EQ(b.get_count(), 0u) << "over the cost limit";
    b.set_maximum(2000);
    b.calc_route(koord3d(-3, 1, 1), at(9, 1));
    EXPECT_EQ(b.get_count(), 0u) << "start off the map";
    b.calc_route(at(0, 1), koord3d(40, 1, 1));
    EXPECT_EQ(b.get_count(), 0u) << "target off the map";
    b.calc_route(at(0, 1), koord3d(9, 1, 5));
    EXPECT_EQ(b.get_count(), 0u) << "target above the ground";
    b.calc_route(at(0, 1), at(9, 1));
    EXPECT_EQ(b.get_count(), 10u);
}

TEST_F(way_search, the_step_limit_is_capped_both_ways) {
    draw({"11111111111", "11111111111", "11111111111"});
    way_builder_t b(company);
    b.init_builder(way_builder_t::strasse, road);
    world.get_settings().set_max_route_steps(0);
    {
        log_capture_t log(2);
        b.calc_route(at(0, 1), at(9, 1));
        EXPECT_EQ(b.get_count(), 0u);
        EXPECT_NE(log.text().find("Too many steps"), std::string::npos);
    }
    // A huge setting is held to what this map of 30 tiles can use.
    world.get_settings().set_max_route_steps(2000000000);
    b.calc_route(at(0, 1), at(9, 1));
    EXPECT_EQ(b.get_count(), 10u);
    EXPECT_LE(route_t::MAX_STEP, 2u * route_t::MAX_EXPANSION * 30u + 2u);
    world.get_settings().set_max_route_steps(1000000);
}

TEST_F(way_search, a_computer_player_keeps_city_roads_and_never_reuses_track) {
    draw({"11111111", "11111111", "11111111", "11111111", "11111111"});
    for (sint16 x = 1; x <= 5; x++) lay(rail, x, 2, ribi_t::eastwest);
    way_builder_t b(company);
    b.init_builder(way_builder_t::schiene | way_builder_t::bot_flag, rail);
    EXPECT_FALSE(b.is_keep_city_roads());
    b.calc_route(at(0, 2), at(6, 2));
    EXPECT_TRUE(b.is_keep_city_roads());
    ASSERT_GT(b.get_count(), 0u);
    for (const koord3d& k : b.get_route()) EXPECT_FALSE(world.lookup(k)->hat_weg(track_wt)) << k.get_str();
}

TEST_F(way_search, a_river_flows_down_and_ends_at_the_first_water_tile) {
    // Land falls from the east towards a sea in the west.
    draw({"000012333", "000012333", "000012333", "000012333"});
    way_builder_t b(world.get_public_player());
    b.init_builder(way_builder_t::river, river);
    // From the mouth far out at sea to the source: searched from the higher end.
    b.calc_route(at(0, 1), at(7, 1));
    ASSERT_GT(b.get_count(), 1u);
    EXPECT_TRUE(world.lookup(b.get_route()[0])->is_water());
    EXPECT_FALSE(world.lookup(b.get_route()[1])->is_water());
    EXPECT_EQ(b.get_route()[b.get_count() - 1], at(7, 1));
}

TEST_F(way_search, an_elevated_way_may_change_level_where_both_exist) {
    draw({"11111111", "11111111", "11111111"});
    world.get_settings().set_way_height_clearance(1);
    way_builder_t b(company);
    b.init_builder(way_builder_t::monorail | way_builder_t::elevated_flag, monorail);
    b.calc_route(at(0, 1), at(6, 1));
    ASSERT_EQ(b.get_count(), 7u);
    for (const koord3d& k : b.get_route()) EXPECT_EQ(k.z, 1) << "ground-level positions";
    // Nothing of the placeholders is left on the map.
    for (sint16 x = 0; x < 7; x++) EXPECT_EQ(world.access(koord(x, 1))->get_boden_count(), 1u);
    // A level beyond the world's heights is refused, not wrapped around.
    b.set_height_offset(250);
    log_capture_t log(1);
    b.calc_route(at(0, 1), at(6, 1));
    EXPECT_EQ(b.get_count(), 0u);
    b.calc_straight_route(at(0, 1), at(6, 1));
    EXPECT_EQ(b.get_count(), 0u);
    EXPECT_NE(log.text().find("above the world's heights"), std::string::npos);
}

TEST_F(way_search, a_straight_route_is_a_staircase_closing_the_larger_distance_first) {
    draw({"1111111", "1111111", "1111111", "1111111"});
    way_builder_t b(company);
    b.init_builder(way_builder_t::strasse, road);
    b.calc_straight_route(at(0, 0), at(3, 1));
    ASSERT_EQ(b.get_count(), 5u);
    const koord expect[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}};
    for (uint32 i = 0; i < 5; i++) EXPECT_EQ(b.get_route()[i].get_2d(), expect[i]) << i;
    // Refused from both ends: nothing.
    way_builder_t fresh(company);
    fresh.init_builder(way_builder_t::strasse, road);
    fresh.calc_straight_route(at(0, 0), koord3d(3, 1, 4));
    EXPECT_EQ(fresh.get_count(), 0u);
}

} // namespace
