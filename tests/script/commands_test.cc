// The construction commands of command_x: each builds through its tool for the script's company,
// refuses missing or unfitting descriptors before any tool runs, and hands back the tool's outcome.
#include <gtest/gtest.h>

#include <string>

#include "boden/grund.h"
#include "commands_kit.h"
#include "jortool_setslope.h"

namespace {

// Runs script statements through ev(), which turns a result or a raised error into text, and then
// looks at the tiles themselves through ground() to see what was really built. SetUp() lays out a
// new world for each test, so roads, slopes and money from one test do not reach the next. This
// fixture uses company 3's VM, while the scenario fixture at the end starts the same world with a
// scenario's VM. Rows of the map stand in for separate building sites, so calls within one test
// must pick tiles that earlier calls left free.
class commands_test : public commands_kit {
protected:
    void SetUp() override { start(false); }
    // Looks at the surface tile, so a road on a bridge deck above it does not count. A position
    // without ground gives false instead of a null access.
    bool has_road(sint16 x, sint16 y) { return ground(x, y) && ground(x, y)->get_weg(road_wt); }
    // Balance of the company the script acts for; comparing it before and after shows whether a
    // call was billed.
    sint64 cash() { return world->get_player(3)->get_finance()->get_account_balance(); }
};

// A name that does not exist and a descriptor of the wrong kind give the same error: a bridge
// handed to build_way is "No way provided", just like the unknown way "x". The BusStop row fails
// on height instead, since tile (6, 1) lies at 2 and the call asks for 5.
TEST_F(commands_test, missing_or_unfitting_descriptors_never_reach_a_tool) {
    const sint64 before = cash();
    const struct {
        const char* code;
        const char* result;
    } table[] = {
        {"return command_x.build_way(player_x(3), coord3d(6, 1, 2), coord3d(9, 1, 2), way_desc_x(\"x\"), "
         "false)",
         "raised: No way provided"},
        {"return command_x.build_way(player_x(3), coord3d(6, 1, 2), coord3d(9, 1, 2), "
         "bridge_desc_x(\"road_bridge\"), true)",
         "raised: No way provided"},
        {"return command_x.build_depot(player_x(3), coord3d(6, 1, 2), building_desc_x(\"BusStop\"))",
         "raised: No depot provided"},
        {"return command_x.build_depot(player_x(3), coord3d(6, 1, 2), way_desc_x(\"road\"))",
         "raised: No depot provided"},
        {"return command_x.build_station(player_x(3), coord3d(6, 1, 2), building_desc_x(\"Townhall_1000\"))",
         "raised: No building provided"},
        {"return command_x.build_station(player_x(3), coord3d(6, 1, 2), building_desc_x(\"none\"))",
         "raised: No building provided"},
        {"return command_x.build_station(player_x(3), coord3d(6, 1, 5), building_desc_x(\"BusStop\"))",
         "raised: No ground at this height"},
        {"return command_x.build_bridge(player_x(3), coord3d(2, 1, 1), coord3d(5, 1, 1), "
         "way_desc_x(\"road\"))",
         "raised: No bridge provided"},
        {"return command_x.build_bridge_at(player_x(3), coord3d(2, 1, 1), bridge_desc_x(\"none\"))",
         "raised: No bridge provided"},
        {"return command_x.build_sign_at(player_x(3), coord3d(6, 1, 2), sign_desc_x(\"none\"))",
         "raised: No sign provided"},
        {"return command_x.set_slope(player_x(3), coord3d(6, 1, 2), 256)", "raised: Invalid slope provided"},
        {"return command_x.set_slope(player_x(3), coord3d(6, 1, 2), -1)", "raised: Invalid slope provided"},
    };
    // ev() catches the script error, so a refused row does not stop the loop. The rows can share
    // tile (6, 1) because none of them may change it.
    for (const auto& c : table) EXPECT_EQ(ev(c.code), c.result) << c.code;
    // An unchanged balance, no road and a flat tile together show that the refusals had no side
    // effect.
    EXPECT_EQ(cash(), before);
    EXPECT_FALSE(has_road(6, 1));
    EXPECT_EQ(ground(6, 1)->get_grund_hang(), slope_t::flat);
}

TEST_F(commands_test, a_straight_way_follows_the_line_and_a_searched_one_its_route) {
    EXPECT_EQ(ev("return command_x.build_way(player_x(3), coord3d(6, 0, 2), coord3d(10, 2, 2), "
                 "way_desc_x(\"road\"), 1)"),
              "null");
    // the straight line runs along the first row before it turns
    EXPECT_TRUE(has_road(9, 0));
    // With the last argument true, or 1 as here, (6, 0) to (10, 2) stays in row 0 at first, so the
    // tile below the start remains empty.
    EXPECT_FALSE(has_road(6, 1));
    EXPECT_EQ(ground(9, 0)->get_weg(road_wt)->get_owner(), world->get_player(3));
    // null must act like false and choose the searched route.
    for (const char* flag : {"false", "null"}) {
        // y is the middle row of the site: "false" gives 3, a road from (6, 2) to (10, 4), and
        // "null" gives 6, a road from (6, 5) to (10, 7).
        const sint16 y = flag[0] == 'f' ? 3 : 6;
        const std::string code = std::string("return command_x.build_way(player_x(3), coord3d(6, ") +
                                 std::to_string(y - 1) + ", 2), coord3d(10, " + std::to_string(y + 1) +
                                 ", 2), way_desc_x(\"road\"), " + flag + ")";
        EXPECT_EQ(ev(code), "null") << flag;
        // the searched route leaves the other way
        EXPECT_TRUE(has_road(6, y)) << flag;
        // This tile lies in the start row, where a straight way would have passed: (9, 2) for the
        // first site and (9, 5) for the second.
        EXPECT_FALSE(has_road(9, y - 1)) << flag;
        EXPECT_TRUE(has_road(10, y + 1)) << flag;
    }
}

TEST_F(commands_test, stations_depots_and_signs_go_up_by_name) {
    // The road has to come first, since the stop, the depot and the sign below are placed on its
    // tiles. ASSERT ends the test here if it fails, as the later checks would mean nothing.
    ASSERT_EQ(ev("return command_x.build_way(player_x(3), coord3d(6, 5, 2), coord3d(10, 5, 2), "
                 "way_desc_x(\"road\"), true)"),
              "null");
    EXPECT_EQ(
        ev("return command_x.build_station(player_x(3), coord3d(7, 5, 2), building_desc_x(\"BusStop\"))"),
        "null");
    EXPECT_TRUE(ground(7, 5)->is_halt());
    EXPECT_EQ(
        ev("return command_x.build_depot(player_x(3), coord3d(10, 5, 2), building_desc_x(\"CarDepot\"))"),
        "null");
    // The depot takes the last tile of the road, (10, 5), while the stop and the sign use tiles
    // further along.
    EXPECT_NE(ground(10, 5)->get_depot(), nullptr);
    EXPECT_EQ(
        ev("return command_x.build_sign_at(player_x(3), coord3d(8, 5, 2), sign_desc_x(\"one_way_sign\"))"),
        "null");
    EXPECT_NE(ground(8, 5)->suche_obj(obj_t::roadsign), nullptr);
    // a depot is among the transport buildings the station command passes on
    EXPECT_EQ(
        ev("return command_x.build_station(player_x(3), coord3d(9, 7, 2), building_desc_x(\"CarDepot\"))")
            .find("No building provided"),
        std::string::npos);
}

TEST_F(commands_test, slopes_are_set_in_the_script_view_and_restored) {
    // Height before any change, needed for the check after the tile is raised.
    const sint8 h = ground(8, 3)->get_hoehe();
    EXPECT_EQ(ev("return command_x.set_slope(player_x(3), coord3d(8, 3, 2), slope.north)"), "null");
    EXPECT_EQ(ground(8, 3)->get_grund_hang(), slope_t::north);
    EXPECT_EQ(ev("return command_x.restore_slope(player_x(3), coord3d(8, 3, 2))"), "null");
    EXPECT_EQ(ground(8, 3)->get_grund_hang(), slope_t::flat);
    // codes from 80 on pass unturned
    EXPECT_EQ(ev("return command_x.set_slope(player_x(3), coord3d(8, 3, 2), " +
                 std::to_string(tool_setslope_t::ALL_UP_SLOPE) + ")"),
              "null");
    // One level above the first height also shows that setting and restoring the slope left the
    // height as it was.
    EXPECT_EQ(ground(8, 3)->get_hoehe(), h + 1);
    // after a quarter turn the slope the script names is the one it sees
    world->rotate90();
    // ev() compiles each text on its own, so a local would be gone by the next call; the root slot
    // keeps the tile.
    run("::t <- tile_x(9, 6, 2)\n");
    EXPECT_EQ(ev("return command_x.set_slope(player_x(3), coord3d(9, 6, 2), slope.north)"), "null");
    // Both sides are read in the script, so the comparison holds whatever slope code the turned
    // world stores.
    EXPECT_EQ(ev("return t.get_slope() == slope.north"), "true");
}

TEST_F(commands_test, bridges_by_two_clicks_or_by_one) {
    EXPECT_EQ(ev("return command_x.build_bridge(player_x(3), coord3d(2, 1, 1), coord3d(5, 1, 1), "
                 "bridge_desc_x(\"road_bridge\"))"),
              "null");
    // The deck is a ground of its own at height 2; the valley floor below it must stay without a
    // way.
    EXPECT_TRUE(ground(3, 1)->get_weg_nr(0) == nullptr);
    EXPECT_NE(world->lookup(koord3d(3, 1, 2)), nullptr) << "a deck over the valley";
    // second clicks where no bridge from the start ends: the tool's text is the result
    for (const char* end : {"5, 4, 1", "3, 3, 0", "2, 6, 1", "5, 3, 4"}) {
        // The four ends are a tile in another row, the direct neighbour, a tile in the start's own
        // column, and the right tile at the wrong height. The text comes back as a normal result,
        // without the "raised: " prefix.
        EXPECT_EQ(ev(std::string("return command_x.build_bridge(player_x(3), coord3d(2, 3, 1), coord3d(") +
                     end + "), bridge_desc_x(\"road_bridge\"))"),
                  "End position is not valid")
            << end;
        // A refused click may leave no deck behind, and row 3 must stay free for the bridge built
        // next.
        EXPECT_EQ(world->lookup(koord3d(3, 3, 2)), nullptr) << end;
    }
    // the valley floor is an end: the double ramp comes down two levels onto flat ground
    EXPECT_EQ(ev("return command_x.build_bridge(player_x(3), coord3d(2, 3, 1), coord3d(4, 3, 0), "
                 "bridge_desc_x(\"road_bridge\"))"),
              "null");
    EXPECT_NE(world->lookup(koord3d(3, 3, 2)), nullptr);
    EXPECT_TRUE(ground(4, 3)->ist_bruecke());
    // The ramp climbs from the floor at 0 to the deck at 2, hence twice the single slope.
    EXPECT_EQ(ground(4, 3)->get_weg_hang(), slope_t::east * 2) << "a double ramp up to the deck";

    // Only the start is given here; the tool finds the far end itself. The deck is checked over
    // the second valley tile, (4, 5).
    EXPECT_EQ(
        ev("return command_x.build_bridge_at(player_x(3), coord3d(2, 5, 1), bridge_desc_x(\"road_bridge\"))"),
        "null");
    EXPECT_NE(world->lookup(koord3d(4, 5, 2)), nullptr);
    // on a free flat tile a click would only record a start
    EXPECT_EQ(
        ev("return command_x.build_bridge_at(player_x(3), coord3d(8, 7, 2), bridge_desc_x(\"road_bridge\"))"),
        "raised: Tool has no effects");
}

TEST_F(commands_test, a_way_the_timeline_does_not_offer_fails_in_the_tool_init) {
    // start() switches the timeline off, so the test turns it on before choosing a year in which
    // the road is not offered. The descriptor is still found by name, which is why the error is
    // not "No way provided".
    world->get_settings().set_use_timeline(1);
    world->set_date(1700, 0, 0);
    EXPECT_EQ(ev("return command_x.build_way(player_x(3), coord3d(6, 1, 2), coord3d(9, 1, 2), "
                 "way_desc_x(\"road\"), true)"),
              "raised: Error during initializing tool");
    EXPECT_FALSE(has_road(7, 1));
}

class commands_scenario_test : public commands_kit {
protected:
    // A scenario's VM may name different companies in its calls, which the test below needs for
    // players 3 and 1.
    void SetUp() override { start(true); }
};

TEST_F(commands_scenario_test, the_public_service_may_build_what_the_timeline_does_not_offer) {
    world->get_settings().set_use_timeline(1);
    world->set_date(1700, 0, 0);
    // Company 3 goes first and must fail, so the road found on (7, 1) at the end can only come
    // from the second call, which differs in the player alone.
    EXPECT_EQ(ev("return command_x.build_way(player_x(3), coord3d(6, 1, 2), coord3d(9, 1, 2), "
                 "way_desc_x(\"road\"), true)"),
              "raised: Error during initializing tool");
    EXPECT_EQ(ev("return command_x.build_way(player_x(1), coord3d(6, 1, 2), coord3d(9, 1, 2), "
                 "way_desc_x(\"road\"), true)"),
              "null");
    EXPECT_NE(ground(7, 1)->get_weg(road_wt), nullptr);
}

} // namespace
