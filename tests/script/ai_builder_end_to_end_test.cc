// A scripted company on a generated 128 x 128 map of two towns with the demo set: its ai.nut
// finds the towns and the road type, plans the route, builds its headquarters and a road joining
// the town centres through tools, tells the player, and survives saving and loading in the middle
// of the road.
#include <gtest/gtest.h>

#include "ai_builder_kit.h"

namespace {

class ai_builder_test : public ai_builder_kit_t {
protected:
    ai_builder_test() : ai_builder_kit_t("ai_builder_") {}
};

TEST_F(ai_builder_test, builds_headquarters_and_road_and_resumes_after_loading) {
    make_towns();
    install_script();
    ai_scripted_t* ai = company();
    ASSERT_NE(ai, nullptr);
    ASSERT_EQ(ai->init(ai_folder().c_str(), "builder"), nullptr);
    ai->set_active(true);
    EXPECT_GT(ai->get_headquarter_level(), 0) << "start built the headquarters";
    const uint32 month0 = world.get_current_month();

    run_months(3, [&] { return next_waypoint() >= 2; });
    ASSERT_GE(next_waypoint(), 2) << "the road is under way";
    const std::vector<koord3d> waypoints = script_points();
    ASSERT_GE(waypoints.size(), 3u) << "a route of several segments";
    // the ends are roads near the two town centres
    for (const koord3d& end : {waypoints.front(), waypoints.back()}) {
        const grund_t* gr = world.lookup(end);
        ASSERT_NE(gr, nullptr);
        EXPECT_NE(gr->get_weg(road_wt), nullptr);
    }
    auto near = [](koord3d a, koord3d b) { return koord_distance(a.get_2d(), b.get_2d()) <= 16; };
    EXPECT_TRUE((near(waypoints.front(), from) && near(waypoints.back(), to)) ||
                (near(waypoints.front(), to) && near(waypoints.back(), from)))
        << "the route joins the two towns";
    ASSERT_FALSE(joined(waypoints.front(), waypoints.back()));

    // saved and loaded in the middle of the road, the script goes on from its state (the first
    // save after play and the loaded game's differ in a world setting outside the companies;
    // from the loaded game on, saving and loading change nothing)
    ASSERT_TRUE(
        world.save((folder + "a.sve").c_str(), loadsave_t::binary, env_t::savegame_version_str, true));
    ASSERT_TRUE(world.load((folder + "a.sve").c_str()));
    ASSERT_TRUE(
        world.save((folder + "b.sve").c_str(), loadsave_t::binary, env_t::savegame_version_str, true));
    ASSERT_TRUE(world.load((folder + "b.sve").c_str()));
    ASSERT_TRUE(
        world.save((folder + "c.sve").c_str(), loadsave_t::binary, env_t::savegame_version_str, true));
    EXPECT_EQ(bytes_of(folder + "b.sve"), bytes_of(folder + "c.sve"));
    ASSERT_NE(company(), nullptr);
    ASSERT_TRUE(company()->has_script());
    EXPECT_GE(next_waypoint(), 2);
    EXPECT_EQ(script_points(), waypoints) << "the plan survives saving";
    company()->set_active(true);

    run_months(3, [&] { return told(); });
    EXPECT_TRUE(told());
    EXPECT_EQ(next_waypoint(), -1);
    EXPECT_TRUE(joined(waypoints.front(), waypoints.back())) << "a road joins the town centres";
    EXPECT_LE(world.get_current_month() - month0, 3u) << "within three months";
    EXPECT_GT(company()->get_headquarter_level(), 0);
    EXPECT_EQ(company()->get_script()->get_error(), nullptr) << company()->get_script()->get_error();
}

} // namespace
