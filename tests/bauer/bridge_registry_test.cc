/*
 * Registers bridge descriptors and checks what the builder derives from them: a build tool per
 * name, the bridge chosen for a wanted speed, the toolbar menu and the script list. The registry
 * tests hold their infra_set_t as a local, while the timeline tests keep it in a fixture that also
 * makes a small map and sets the month. Menus and lists are compared by name, in the order they
 * are returned.
 */
#include <gtest/gtest.h>

#include "bridge_tunnel_registry_common.h"
#include "jortool_build_bridge.h"
#include "utils/log_capture.h"
#include "world_fixture.h"
#include "toolbar_kit.h"

using namespace registry_test;
using strings = std::vector<std::string>;

TEST(bridge_registry, every_bridge_gets_a_tool_that_an_overlay_replaces) {
    // Counted before the set exists. The inner scope ends the set's life ahead of the last check,
    // which then shows that clearing the registry also takes its tools out of general_tool.
    const uint32 tools_before = tool_t::general_tool.get_count();
    {
        infra_set_t set;
        const bridge_desc_t* wood = set.bridge({.name = "wood"});
        const auto* tool = static_cast<const tool_build_bridge_t*>(wood->get_builder());
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->get_id(), 15 | tool_t::GENERAL_TOOL);
        EXPECT_EQ(tool->icon, 12u);
        EXPECT_EQ(tool->cursor, 11u);
        EXPECT_STREQ(tool->get_default_param(), "wood");

        // Capture starts after the first registration, so the message about bridge::wood has to
        // come from the second one under the same name.
        log_capture_t log(4);
        const bridge_desc_t* again = set.bridge({.name = "wood", .topspeed = 60});
        EXPECT_NE(log.text().find("bridge::wood"), std::string::npos) << log.text();
        EXPECT_EQ(bridge_builder_t::get_desc("wood"), again);
        EXPECT_EQ(tools_named("wood"), 1u);
        EXPECT_TRUE(tool_t::general_tool.is_contained(again->get_builder()));
        EXPECT_EQ(desc_names(bridge_builder_t::get_available_bridges(road_wt)), strings{"wood"});
    }
    EXPECT_EQ(tool_t::general_tool.get_count(), tools_before);
}

TEST(bridge_registry, choice_ties_and_menu_keep_registry_order) {
    infra_set_t set;
    // "ab" and "ba" share a bucket (94) and stand there in byte order; "zz" is in bucket 42.
    set.bridge({.name = "ba", .topspeed = 80, .maintenance = 5});
    set.bridge({.name = "ab", .topspeed = 80, .maintenance = 5});
    EXPECT_STREQ(bridge_builder_t::find_bridge(road_wt, 0, 0)->get_name(), "ab");
    EXPECT_STREQ(bridge_builder_t::find_bridge(road_wt, 200, 0)->get_name(), "ab");
    // Bucket 42 comes before 94, so zz takes the tie although it was registered last.
    set.bridge({.name = "zz", .topspeed = 80, .maintenance = 5});
    EXPECT_STREQ(bridge_builder_t::find_bridge(road_wt, 0, 0)->get_name(), "zz");
    set.bridge({.name = "slow", .topspeed = 40, .maintenance = 1});
    set.bridge({.name = "rail", .wtyp = track_wt});

    // A top speed equal to the wanted one still qualifies: slow wins at 40 and drops out at 41. At
    // 200 no bridge is fast enough, yet one is returned instead of null.
    struct {
        sint32 min_speed;
        const char* chosen;
    } cases[] = {{0, "slow"}, {40, "slow"}, {41, "zz"}, {200, "zz"}};
    for (const auto& c : cases) {
        EXPECT_STREQ(bridge_builder_t::find_bridge(road_wt, c.min_speed, 0)->get_name(), c.chosen)
            << c.min_speed;
    }

    // The menu moves slow to the front and leaves the three equal bridges in registry order; rail
    // stays out because it is for track.
    const vector_tpl<tool_t*> tools =
        toolbar_kit::menu_tools([&](tool_selector_t* s) { bridge_builder_t::fill_menu(s, road_wt, 0); });
    EXPECT_EQ(tool_names(tools), (strings{"slow", "zz", "ab", "ba"}));
    // The script list is in registry order and is refilled by every call.
    const auto& first = bridge_builder_t::get_available_bridges(road_wt);
    EXPECT_EQ(desc_names(first), (strings{"zz", "slow", "ab", "ba"}));
    // first is a reference, so asking for a waytype without bridges empties the very list it
    // names. A caller that needs both results has to copy the first.
    bridge_builder_t::get_available_bridges(water_wt);
    EXPECT_TRUE(first.empty());
}

namespace {
class bridge_timeline : public world_test_t {
protected:
    void SetUp() override {
        world_test_t::SetUp();
        make_map(4, 4);
        world.get_settings().set_use_timeline(1);
        month = (uint16)world.get_current_month();
    }
    void TearDown() override {
        // Drops the descriptors while the world still stands; left to the member's own destructor,
        // this would happen only after the base TearDown.
        set.reset();
        world_test_t::TearDown();
    }
    std::unique_ptr<infra_set_t> set = std::make_unique<infra_set_t>();
    uint16 month = 0;
};
} // namespace

TEST_F(bridge_timeline, menus_and_lists_keep_to_the_timeline_month) {
    set->bridge({.name = "current", .intro = 100});
    // Retiring in the current month already counts as gone, so the month given as retire lies
    // outside the bridge's time.
    set->bridge({.name = "retired", .intro = 100, .retire = month});
    const vector_tpl<tool_t*> tools =
        toolbar_kit::menu_tools([&](tool_selector_t* s) { bridge_builder_t::fill_menu(s, road_wt, 0); });
    EXPECT_EQ(tool_names(tools), strings{"current"});
    EXPECT_EQ(desc_names(bridge_builder_t::get_available_bridges(road_wt)), strings{"current"});
    world.get_settings().set_use_timeline(0);
    EXPECT_EQ(bridge_builder_t::get_available_bridges(road_wt).get_count(), 2u);
}

TEST_F(bridge_timeline, a_tool_naming_a_missing_bridge_is_refused) {
    set->bridge({.name = "wood"});
    ASSERT_EQ(world.init_new_player(3, player_t::HUMAN), nullptr);
    tool_build_bridge_t tool;
    tool.set_default_param("wood");
    EXPECT_TRUE(tool.init(world.get_player(3)));
    EXPECT_EQ(tool.get_waytype(), road_wt);
    log_capture_t log(4);
    // The same tool object now gets a name that was not registered; the road_wt it reported a
    // moment ago must not linger.
    tool.set_default_param("stone");
    EXPECT_FALSE(tool.init(world.get_player(3)));
    EXPECT_STREQ(tool.work(world.get_player(3), koord3d(1, 1, 0)), "");
    EXPECT_EQ(tool.get_waytype(), invalid_wt);
    EXPECT_NE(log.text().find("no bridge named 'stone'"), std::string::npos) << log.text();
}
