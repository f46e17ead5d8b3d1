/*
 * Checks how registered ways turn into build tools, menus, lists and month news. A set of
 * descriptors registers itself with the way builder and unregisters on destruction, so registry
 * and tool table are shared state that a test must enter empty and leave empty. The first tests
 * work on that registry alone, through menus filled for a way type and system type. The later ones
 * add a small world with a timeline, since the current month decides which ways are announced,
 * offered or refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bauer/wegbauer.h"
#include "descriptor/reader/infra_node_util.h"
#include "jortool_build_way.h"
#include "display/colors.h"
#include "utils/log_capture.h"
#include "world_fixture.h"
#include "toolbar_kit.h"

using namespace infra_test;

namespace {

// Way descriptors registered by one test, forgotten and freed at its end.
struct way_set_t {
    way_set_t() { way_builder_t::clear_descs(); }
    ~way_set_t() {
        // Unregister before freeing: the registry holds these same pointers, and the clear must
        // still find the descriptors alive.
        way_builder_t::clear_descs();
        for (way_desc_t* d : made) free_tree(d);
    }
    // A descriptor stays in made even when a later one of the same name replaces it in the
    // registry. The returned pointer therefore remains valid until the set ends, and the replaced
    // descriptor is freed too.
    way_desc_t* add(const way_spec_t& spec) {
        way_desc_t* d = make_way(spec);
        made.push_back(d);
        way_builder_t::register_desc(d);
        return d;
    }
    std::vector<way_desc_t*> made;
};

// A way's build tool carries the way's name as its default parameter, so this gives the way names
// in menu order.
std::vector<std::string> names(const vector_tpl<tool_t*>& tools) {
    std::vector<std::string> out;
    for (const tool_t* t : tools) out.push_back(t->get_default_param());
    return out;
}

std::vector<std::string> names(const vector_tpl<const way_desc_t*>& ways) {
    std::vector<std::string> out;
    for (const way_desc_t* w : ways) out.push_back(w->get_name());
    return out;
}

// Counts over the whole general tool table and compares text, so a tool left behind by a replaced
// way of the same name would show as a second hit.
uint32 tools_named(const char* name) {
    uint32 n = 0;
    for (const tool_t* t : tool_t::general_tool) n += std::string(t->get_default_param()) == name;
    return n;
}

} // namespace

TEST(way_menus, usable_ways_get_a_build_tool_that_an_overlay_replaces) {
    // Ways an earlier test left registered take their tools out of the table with them.
    way_builder_t::clear_descs();
    // Taken after the clear, so that the same count must come back once the set below is gone.
    const uint32 tools_before = tool_t::general_tool.get_count();
    {
        way_set_t ways;
        const way_desc_t* road = ways.add({.name = "gravel"});
        const way_desc_t* hidden = ways.add({.name = "hidden", .usable = false});
        ASSERT_NE(road->get_builder(), nullptr);
        EXPECT_EQ(hidden->get_builder(), nullptr);
        const auto* tool = static_cast<const tool_build_way_t*>(road->get_builder());
        EXPECT_EQ(tool->get_id(), 14 | tool_t::GENERAL_TOOL);
        EXPECT_EQ(tool->icon, 2u);
        EXPECT_EQ(tool->cursor, 1u);
        // The qualified call reads the base class's parameter, even if the way tool overrides the
        // method.
        EXPECT_STREQ(tool->tool_t::get_default_param(), "gravel");
        EXPECT_EQ(tool->overtaking_mode, twoway_mode);
        EXPECT_FALSE(tool->look_toolbar);
        EXPECT_EQ(tool->street_flag, 0);
        EXPECT_EQ(tool->height_offset, 0);
        // Two ways were added but only one tool: the unusable way has none.
        EXPECT_EQ(tool_t::general_tool.get_count(), tools_before + 1);

        log_capture_t log(4);
        // The same name again: the registry must return the new descriptor and the table hold its
        // tool instead of the old one. The pointer in tool belongs to the replaced way and is not
        // read after this.
        const way_desc_t* again = ways.add({.name = "gravel", .topspeed = 30});
        EXPECT_NE(log.text().find("way::gravel"), std::string::npos) << log.text();
        EXPECT_EQ(way_builder_t::get_desc("gravel"), again);
        EXPECT_EQ(tools_named("gravel"), 1u);
        EXPECT_TRUE(tool_t::general_tool.is_contained(again->get_builder()));
        // An overlay without an icon leaves no tool for the name at all.
        ways.add({.name = "gravel", .usable = false});
        EXPECT_EQ(tools_named("gravel"), 0u);
    }
    EXPECT_EQ(tool_t::general_tool.get_count(), tools_before);
}

TEST(way_menus, ties_follow_the_bucket_then_the_byte_order_of_names) {
    way_set_t ways;
    // "ab" and "ba" share bucket (97 + 98) % 101 = 94; "zz" is in bucket 244 % 101 = 42.
    ways.add({.name = "ba", .topspeed = 70});
    // Registered after "ba" yet found first, so the order of registration does not decide. The
    // wanted speeds of 100 and 10 lie above and below the common 70, which tests the tie both when
    // no way is fast enough and when all are.
    const way_desc_t* ab = ways.add({.name = "ab", .topspeed = 70});
    EXPECT_EQ(way_builder_t::weg_search(road_wt, 100, 0, type_flat), ab);
    EXPECT_EQ(way_builder_t::weg_search(road_wt, 10, 0, type_flat), ab);
    const way_desc_t* zz = ways.add({.name = "zz", .topspeed = 70});
    EXPECT_EQ(way_builder_t::weg_search(road_wt, 100, 0, type_flat), zz);
    EXPECT_EQ(names(way_builder_t::get_way_list(road_wt, type_flat)),
              (std::vector<std::string>{"zz", "ab", "ba"}));

    // The menu sorts by speed, then introduction, then name, whatever the registry order.
    ways.add({.name = "late", .topspeed = 70, .intro = 5, .retire = 60000});
    ways.add({.name = "slow", .topspeed = 20});
    const vector_tpl<tool_t*> tools = toolbar_kit::menu_tools(
        [&](tool_selector_t* s) { way_builder_t::fill_menu(s, road_wt, type_flat, 0); });
    // "slow" leads with 20. The other four tie at 70, where "late" goes last for its introduction
    // at 5, although its name sorts before "zz".
    EXPECT_EQ(names(tools), (std::vector<std::string>{"slow", "ab", "ba", "zz", "late"}));
}

TEST(way_menus, lists_and_menus_take_exact_system_types_with_tools) {
    way_set_t ways;
    ways.add({.name = "track", .wtyp = track_wt, .topspeed = 120});
    ways.add({.name = "tram", .wtyp = tram_wt, .topspeed = 50});
    ways.add({.name = "tram_hidden", .wtyp = tram_wt, .topspeed = 40, .usable = false});
    ways.add({.name = "elevated", .wtyp = track_wt, .styp = type_elevated, .topspeed = 160});

    auto menu = [](waytype_t wt, systemtype_t st) {
        return names(
            toolbar_kit::menu_tools([&](tool_selector_t* s) { way_builder_t::fill_menu(s, wt, st, 0); }));
    };
    // Asking for track with the tram system type yields ways of the tram way type. The hidden tram
    // matches as well but has no tool to put in the menu.
    EXPECT_EQ(menu(track_wt, type_tram), (std::vector<std::string>{"tram"}));
    EXPECT_EQ(menu(track_wt, type_flat), (std::vector<std::string>{"track"}));
    EXPECT_TRUE(menu(monorail_wt, type_flat).empty());

    const vector_tpl<const way_desc_t*>& first = way_builder_t::get_way_list(track_wt, type_elevated);
    EXPECT_EQ(names(first), (std::vector<std::string>{"elevated"}));
    // One shared list: the next call replaces what the first returned.
    way_builder_t::get_way_list(road_wt, type_flat);
    // The set holds no road, so the second query empties the list that this reference still points
    // to.
    EXPECT_TRUE(first.empty());
}

namespace {

// A small world with the timeline switched on. The month is noted at set-up, so tests can place
// introductions and retirements around it.
class way_news : public world_test_t {
protected:
    void SetUp() override {
        world_test_t::SetUp();
        make_map(4, 4);
        world.get_message()->set_message_flags(0, 0, 0, 0);
        world.get_settings().set_use_timeline(1);
        month = (uint16)world.get_current_month();
    }
    void TearDown() override {
        // Unregisters the ways while the world still stands; left to the member's destructor, this
        // would happen only after the world's teardown.
        ways.reset();
        world_test_t::TearDown();
    }
    std::vector<std::string> news() {
        std::vector<std::string> out;
        for (const message_t::node* n : world.get_message()->get_list()) out.push_back(n->msg);
        return out;
    }
    std::unique_ptr<way_set_t> ways = std::make_unique<way_set_t>();
    uint16 month = 0;
};

} // namespace

TEST_F(way_news, ways_introduced_or_retired_this_month_are_announced) {
    way_desc_t* fresh = ways->add({.name = "fresh", .intro = month, .retire = 60000});
    // Its first flat list holds six images: image 5 is the straight north-south piece.
    set_children(fresh, {text("fresh"), nullptr, image_list({40, 41, 42, 43, 44, 45}), nullptr, nullptr,
                         cursor_skin()});
    // Introduced and retired in the same month, so it yields two messages.
    ways->add({.name = "both", .intro = month, .retire = month});
    ways->add({.name = "old", .intro = 10, .retire = month});
    ways->add({.name = "later", .intro = uint16(month + 1), .retire = 60000});
    // Without a build tool, but announced all the same.
    ways->add({.name = "hidden", .intro = month, .retire = 60000, .usable = false});

    way_builder_t::new_month();
    std::vector<std::string> got = news();
    // Sorted because the order of the messages is not what is tested.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"way both cannot longer used:\n", "way both now available:\n",
                                             "way fresh now available:\n", "way hidden now available:\n",
                                             "way old cannot longer used:\n"}));
    for (const message_t::node* n : world.get_message()->get_list()) {
        EXPECT_EQ(n->type, message_t::new_vehicle);
        EXPECT_EQ(n->pos, koord::invalid);
        EXPECT_EQ(n->color, color_idx_to_rgb(76));
        // Image 5 of the list 40 to 45 is 45; the other ways were given no such list and show the
        // empty image.
        EXPECT_EQ(n->image, std::string(n->msg).find("fresh") != std::string::npos ? 45u : IMG_EMPTY)
            << n->msg;
    }

    // The month change of the world announces the next month's way.
    world.get_message()->clear();
    // Moves on to month + 1, the introduction of "later". The ways dated to the month before are
    // not announced again.
    world.new_month();
    EXPECT_EQ(news(), (std::vector<std::string>{"way later now available:\n"}));

    // Without the timeline nothing is ever announced.
    world.get_message()->clear();
    // The month is read afresh, because the fixture's own value is now one behind.
    ways->add({.name = "quiet", .intro = uint16(world.get_current_month()), .retire = 60000});
    world.get_settings().set_use_timeline(0);
    way_builder_t::new_month();
    EXPECT_TRUE(news().empty());
}

TEST_F(way_news, menus_and_lists_keep_to_the_timeline_month) {
    ways->add({.name = "current", .intro = 100, .retire = 60000});
    // The retirement month itself no longer counts as available.
    ways->add({.name = "retired", .intro = 100, .retire = month});
    ways->add({.name = "future", .intro = uint16(month + 1), .retire = 60000});
    auto menu = [] {
        return toolbar_kit::menu_tools(
            [&](tool_selector_t* s) { way_builder_t::fill_menu(s, road_wt, type_flat, 0); });
    };
    EXPECT_EQ(names(menu()), (std::vector<std::string>{"current"}));
    EXPECT_EQ(names(way_builder_t::get_way_list(road_wt, type_flat)), (std::vector<std::string>{"current"}));

    world.get_settings().set_use_timeline(0);
    // The lambda fills a new menu on each call, so the changed setting takes effect: all three
    // ways appear, whatever their dates.
    EXPECT_EQ(menu().get_count(), 3u);
}

TEST_F(way_news, a_tool_naming_a_missing_or_unavailable_way_is_refused) {
    ways->add({.name = "road", .retire = 60000});
    ways->add({.name = "retired", .intro = 100, .retire = month});
    ASSERT_EQ(world.init_new_player(3, player_t::HUMAN), nullptr);
    player_t* player = world.get_player(3);
    // Compared at the end: none of the refusals may leave a way on the map.
    const uint32 ways_before = (uint32)weg_t::get_alle_wege().get_count();

    // One tool object goes through all three names, so a refusal must also drop what the earlier
    // successful init had set: the way type turns from road to invalid.
    tool_build_way_t tool;
    tool.set_default_param("road");
    EXPECT_TRUE(tool.init(player));
    EXPECT_EQ(tool.get_waytype(), road_wt);
    {
        log_capture_t log(4);
        tool.set_default_param("no such road");
        EXPECT_FALSE(tool.init(player));
        // Called although init failed, so work has to cope with a name that has no descriptor.
        EXPECT_STREQ(tool.work(player, koord3d(1, 1, 0)), "");
        EXPECT_EQ(tool.get_waytype(), invalid_wt);
        EXPECT_NE(log.text().find("no way named 'no such road'"), std::string::npos) << log.text();
    }
    tool.set_default_param("retired");
    EXPECT_FALSE(tool.init(player));
    EXPECT_EQ((uint32)weg_t::get_alle_wege().get_count(), ways_before);
}
