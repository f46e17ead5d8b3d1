// The computer players' headquarters: the first level beside a road near the city closest to
// the company's first stop, the next level of the same size in place, a larger one anew; no
// stop or too little money above the starting capital builds nothing.
#include <gtest/gtest.h>

#include "ai_kit.h"
#include "jorcity.h"
#include "obj/gebaeude.h"
#include "utils/log_capture.h"

namespace {

// Drives the computer player's headquarters upgrade on a small two-town map and checks the level,
// position and building found on the ground after each call. The fixture's towns() must run first
// in a test, since it creates the map, the company and both cities. Each successful upgrade call
// raises the level by one, so the calls within a test build on each other.
class ai_headquarter_test : public ai_tools_test {
protected:
    stadt_t* west = nullptr;
    stadt_t* east = nullptr;

    // Towns at (4, 4) and (19, 4) on 24 x 12 flat land, a public road along row 6.
    void towns() {
        terrain(flat(24, 12));
        west = new stadt_t(koord(4, 4), "West");
        east = new stadt_t(koord(19, 4), "East");
        world->add_city(west);
        world->add_city(east);
        for (sint16 x = 1; x <= 22; x++) {
            // Each tile links to its neighbours; the end tiles drop the outward direction, so x =
            // 1 gets east only and x = 22 west only.
            ribi_t::ribi r = (ribi_t::ribi)((x > 1 ? ribi_t::west : 0) | (x < 22 ? ribi_t::east : 0));
            build_on(surface(x, 6), road, r, public_player);
        }
        // With no reserve to keep, the balance set by terrain() decides alone; the capital test
        // sets its own reserve afterwards.
        ai->get_finance()->set_starting_money(0);
    }
    // Null when no building stands at k, so a comparison with an hq entry then simply fails to
    // match.
    const building_desc_t* building_at(koord k) const {
        const auto* gb = static_cast<const gebaeude_t*>(surface(k.x, k.y)->suche_obj(obj_t::gebaeude));
        return gb ? gb->get_tile()->get_desc() : nullptr;
    }
    bool beside_road(koord k) const {
        for (const koord& d : koord::nsew) {
            // The lookup gives null beyond the map edge, hence the check before asking for a road.
            const grund_t* gr = world->lookup_kartenboden(k + d);
            if (gr && gr->hat_weg(road_wt)) return true;
        }
        return false;
    }
};

TEST_F(ai_headquarter_test, without_a_stop_there_is_no_suitable_ground) {
    towns();
    // Must exist before the call below, or the message would go uncaptured.
    log_capture_t log;
    EXPECT_FALSE(ai->built_update_headquarter());
    EXPECT_NE(log.text().find("HQ failed with : No suitable ground!"), std::string::npos) << log.text();
    EXPECT_EQ(ai->get_headquarter_level(), 0);
}

TEST_F(ai_headquarter_test, rises_in_place_and_moves_near_the_first_stops_town_when_it_grows) {
    towns();
    // The stop is one column from East but 14 from West, so East is the expected town.
    ASSERT_TRUE(ai->call_general_tool(tool_t::TOOL_BUILD_STATION, koord(18, 6), "BusStop"));

    ASSERT_TRUE(ai->built_update_headquarter());
    const koord first = ai->get_headquarter_pos();
    EXPECT_EQ(ai->get_headquarter_level(), 1);
    EXPECT_EQ(building_at(first), hq[0]);
    EXPECT_TRUE(beside_road(first));
    EXPECT_LT(koord_distance(first, east->get_pos()), koord_distance(first, west->get_pos()));

    ASSERT_TRUE(ai->built_update_headquarter());
    EXPECT_EQ(ai->get_headquarter_level(), 2);
    EXPECT_EQ(ai->get_headquarter_pos(), first) << "the same footprint stays where it stands";
    EXPECT_EQ(building_at(first), hq[1]);

    ASSERT_TRUE(ai->built_update_headquarter());
    const koord moved = ai->get_headquarter_pos();
    EXPECT_EQ(ai->get_headquarter_level(), 3);
    EXPECT_EQ(building_at(moved), hq[2]);
    EXPECT_LT(koord_distance(moved, east->get_pos()), koord_distance(moved, west->get_pos()));
    // Inequality holds whether the old tile is now empty or covered by the 2 x 2 building.
    EXPECT_NE(building_at(first), hq[1]) << "the old level is gone";

    EXPECT_FALSE(ai->built_update_headquarter()) << "no level above 3";
}

TEST_F(ai_headquarter_test, the_starting_capital_must_remain_after_paying) {
    towns();
    ASSERT_TRUE(ai->call_general_tool(tool_t::TOOL_BUILD_STATION, koord(18, 6), "BusStop"));
    // The setting holds the cost as a negative amount; the minus sign makes price positive.
    const sint64 price = -(sint64)hq[0]->get_level() * world->get_settings().get_cst_multiply_headquarter();
    ai->get_finance()->set_starting_money(1000000);
    ai->get_finance()->set_account_balance(1000000 + price);
    EXPECT_FALSE(ai->built_update_headquarter()) << "exactly the starting capital left is not enough";
    // Paying now leaves 1000001, one above the reserve.
    ai->get_finance()->set_account_balance(1000000 + price + 1);
    EXPECT_TRUE(ai->built_update_headquarter());
}

} // namespace
