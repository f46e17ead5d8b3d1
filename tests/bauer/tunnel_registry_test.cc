/*
 * Registers tunnels through an infra_set_t and checks what tunnel_builder_t then hands out: by
 * name, by way type and speed, in menus and in lists. A tunnel and its build tool come as a pair,
 * so replacing or discarding the tunnel must also take its tool out of tool_t::general_tool. Speed
 * lookups receive the month as an argument, whereas menus and lists follow the world's month,
 * which is why the last test runs on a fixture with a real map.
 */
#include <gtest/gtest.h>

#include "bridge_tunnel_registry_common.h"
#include "jortool_build_tunnel.h"
#include "utils/log_capture.h"
#include "world_fixture.h"
#include "toolbar_kit.h"

using namespace registry_test;
using strings = std::vector<std::string>;

TEST(tunnel_registry, a_replaced_tunnel_is_dropped_with_its_tool) {
    // Counted before the set exists and compared after its scope has closed, so a tool left behind
    // by either registration shows up as a difference.
    const uint32 tools_before = tool_t::general_tool.get_count();
    {
        infra_set_t set;
        const tunnel_desc_t* old = set.tunnel({.name = "bore", .topspeed = 60});
        const auto* tool = static_cast<const tool_build_tunnel_t*>(old->get_builder());
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->get_id(), 16 | tool_t::GENERAL_TOOL);
        EXPECT_EQ(tool->icon, 22u);
        EXPECT_EQ(tool->cursor, 21u);
        EXPECT_STREQ(tool->get_default_param(), "bore");

        // Opened only now, so the first registration cannot supply the message looked for.
        log_capture_t log(4);
        const tunnel_desc_t* again = set.tunnel({.name = "bore", .topspeed = 90});
        EXPECT_NE(log.text().find("tunnel::bore"), std::string::npos) << log.text();
        EXPECT_EQ(tunnel_builder_t::get_desc("bore"), again);
        // The replaced descriptor is still read here: replacing unlinks its tool but must leave
        // the descriptor itself alive while the set exists.
        EXPECT_EQ(old->get_builder(), nullptr);
        EXPECT_EQ(tools_named("bore"), 1u);
        EXPECT_TRUE(tool_t::general_tool.is_contained(again->get_builder()));
        // Nothing the registry hands out still reaches the replaced one.
        EXPECT_EQ(tunnel_builder_t::get_tunnel_desc(road_wt, 0, 0), again);
        EXPECT_EQ(desc_names(tunnel_builder_t::get_available_tunnels(road_wt)), strings{"bore"});
        const vector_tpl<tool_t*> tools =
            toolbar_kit::menu_tools([&](tool_selector_t* s) { tunnel_builder_t::fill_menu(s, road_wt, 0); });
        EXPECT_EQ(tools.get_count(), 1u);
        EXPECT_EQ(tools[0], again->get_builder());
    }
    EXPECT_EQ(tool_t::general_tool.get_count(), tools_before);
}

TEST(tunnel_registry, choice_ties_and_menu_order) {
    infra_set_t set;
    set.tunnel({.name = "t60", .topspeed = 60, .maintenance = 30});
    set.tunnel({.name = "t120", .topspeed = 120, .maintenance = 20});
    // Only t120 reaches 100. At 50 both would do, and t120 is chosen with the higher speed and the
    // lower maintenance, 20 against 30.
    EXPECT_STREQ(tunnel_builder_t::get_tunnel_desc(road_wt, 100, 0)->get_name(), "t120");
    EXPECT_STREQ(tunnel_builder_t::get_tunnel_desc(road_wt, 50, 0)->get_name(), "t120");
    EXPECT_EQ(tunnel_builder_t::get_tunnel_desc(track_wt, 50, 0), nullptr);
    // A tunnel is not available in its month of retirement.
    set.tunnel({.name = "old", .wtyp = track_wt, .intro = 100, .retire = 200});
    // Month 200 equals the retirement month and finds nothing, 199 still does. Month 0 switches
    // the dates off: it lies before the introduction in 100 and yet finds the tunnel.
    EXPECT_EQ(tunnel_builder_t::get_tunnel_desc(track_wt, 1, 200), nullptr);
    EXPECT_STREQ(tunnel_builder_t::get_tunnel_desc(track_wt, 1, 199)->get_name(), "old");
    EXPECT_STREQ(tunnel_builder_t::get_tunnel_desc(track_wt, 1, 0)->get_name(), "old");

    // Equal tunnels: "ab" and "ba" share bucket 94 in byte order, "zz" is in bucket 42.
    set.tunnel({.name = "ba", .wtyp = water_wt, .topspeed = 80, .maintenance = 5, .intro = 7});
    // Registered after "ba" but chosen before it, so the order of registration does not settle a
    // tie; the first one met in the registry does.
    set.tunnel({.name = "ab", .wtyp = water_wt, .topspeed = 80, .maintenance = 5, .intro = 7});
    EXPECT_STREQ(tunnel_builder_t::get_tunnel_desc(water_wt, 0, 0)->get_name(), "ab");
    set.tunnel({.name = "zz", .wtyp = water_wt, .topspeed = 80, .maintenance = 5, .intro = 7});
    EXPECT_STREQ(tunnel_builder_t::get_tunnel_desc(water_wt, 0, 0)->get_name(), "zz");
    // Differs from the other three in its introduction only, which puts it first in the menu.
    set.tunnel({.name = "early", .wtyp = water_wt, .topspeed = 80, .maintenance = 5, .intro = 3});

    // The menu: speed, then introduction, then name; the script list: registry order.
    const vector_tpl<tool_t*> tools =
        toolbar_kit::menu_tools([&](tool_selector_t* s) { tunnel_builder_t::fill_menu(s, water_wt, 0); });
    EXPECT_EQ(tool_names(tools), (strings{"early", "ab", "ba", "zz"}));
    // Must stay a reference: the calls share one result list, so asking for air_wt, which has no
    // tunnels, empties what was returned for water_wt. Callers that need the list longer have to
    // copy it.
    const auto& first = tunnel_builder_t::get_available_tunnels(water_wt);
    EXPECT_EQ(desc_names(first), (strings{"early", "zz", "ab", "ba"}));
    tunnel_builder_t::get_available_tunnels(air_wt);
    EXPECT_TRUE(first.empty());
}

namespace {
class tunnel_timeline : public world_test_t {
protected:
    void SetUp() override {
        world_test_t::SetUp();
        make_map(4, 4);
        world.get_settings().set_use_timeline(1);
        month = (uint16)world.get_current_month();
    }
    void TearDown() override {
        // Without this the set would last until the fixture is destroyed, after the base class has
        // already run its own TearDown().
        set.reset();
        world_test_t::TearDown();
    }
    std::unique_ptr<infra_set_t> set = std::make_unique<infra_set_t>();
    uint16 month = 0;
};
} // namespace

TEST_F(tunnel_timeline, menus_lists_and_tools_keep_to_the_pak_set_and_month) {
    set->tunnel({.name = "current", .intro = 100});
    // The sum is an int, which a braced initializer will not narrow to uint16 without the cast.
    set->tunnel({.name = "future", .intro = uint16(month + 1)});
    const vector_tpl<tool_t*> tools =
        toolbar_kit::menu_tools([&](tool_selector_t* s) { tunnel_builder_t::fill_menu(s, road_wt, 0); });
    EXPECT_EQ(tool_names(tools), strings{"current"});
    EXPECT_EQ(desc_names(tunnel_builder_t::get_available_tunnels(road_wt)), strings{"current"});

    ASSERT_EQ(world.init_new_player(3, player_t::HUMAN), nullptr);
    tool_build_tunnel_t tool;
    tool.set_default_param("current");
    EXPECT_TRUE(tool.init(world.get_player(3)));
    // Covers both init() and work(), so the message may come from either of them.
    log_capture_t log(4);
    tool.set_default_param("nowhere");
    EXPECT_FALSE(tool.init(world.get_player(3)));
    EXPECT_STREQ(tool.work(world.get_player(3), koord3d(1, 1, 0)), "");
    EXPECT_NE(log.text().find("no tunnel named 'nowhere'"), std::string::npos) << log.text();
}
