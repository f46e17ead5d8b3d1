// The bridge tool across a valley (one click from a dead end, Ctrl for two clicks, the preview
// only at the end the builder finds) and the way remover taking the bridge with the road.
#include <gtest/gtest.h>

#include <functional>

#include "boden/monorailboden.h"
#include "gui/jorwin.h"
#include "jortool_build_bridge.h"
#include "jortool_wayremover.h"
#include "way_tools_kit.h"

namespace {

// Slopes down into a valley two levels deep and up again.
const std::vector<std::string> VALLEY = {"2. 2. 1W 0. 0. 1E 2. 2."};

// Runs the bridge tool, and in one test the way remover after it, on a strip of eight tiles, then
// looks at the grounds, the company's cash and the markers left on the map. A click goes through
// select, then the tool's flags, then work, so flags have to be set before the click they belong
// to. From work, nullptr means the click was taken and a text, even an empty one, means it was
// refused; is_first_click tells whether the tool waits for a start or for an end. The road ends at
// x = 2 and x = 5 are the two bridgeheads.
class bridge_tool_test : public way_tools_test {
protected:
    void SetUp() override {
        way_tools_test::SetUp();
        lay_out_land(VALLEY);
        bridge = add_bridge({.name = "road bridge", .wt = road_wt});
        // Roads up to both hilltops, dead ends pointing across the valley.
        row(road, 0, 2, 0, company);
        row(road, 5, 7, 0, company);
    }
    bridge_desc_t* bridge = nullptr;
    // A deck is a further ground on the same tile, so more than one ground at (3, 0) means the
    // span is there. The height check makes sure that the map ground is still the low valley floor
    // and not the deck.
    bool bridged() const {
        return world->lookup_kartenboden(koord(3, 0))->get_pos().z < 2 &&
               world->access(koord(3, 0))->get_boden_count() > 1;
    }
};

TEST_F(bridge_tool_test, one_click_at_a_dead_end_bridges_straight_ahead) {
    tool_build_bridge_t tool;
    tool.set_default_param("road bridge");
    ASSERT_TRUE(select(tool, company));
    const sint64 before = cash();
    // The road on (2, 0) leads only west, which leaves east as the one way ahead; the tool finds
    // the far end at (5, 0) without a second click.
    EXPECT_EQ(tool.work(company, at(2, 0)), nullptr);
    EXPECT_TRUE(bridged());
    EXPECT_LT(cash(), before);
    EXPECT_TRUE(tool.is_first_click());
    EXPECT_EQ(markers_on_map(), 0);
}

TEST_F(bridge_tool_test, ctrl_starts_two_clicks_and_the_preview_shows_only_at_the_found_end) {
    tool_build_bridge_t tool;
    tool.set_default_param("road bridge");
    ASSERT_TRUE(select(tool, company));
    // Ctrl matters for the first click alone: it makes the tool wait for an end tile. The flag is
    // taken off again before the moves and the second click.
    tool.flags = tool_t::WFL_LOCAL | tool_t::WFL_CTRL;
    EXPECT_EQ(tool.work(company, at(2, 0)), nullptr);
    ASSERT_FALSE(tool.is_first_click());
    EXPECT_FALSE(bridged());
    tool.flags = tool_t::WFL_LOCAL;
    // Not the end the builder finds: no preview.
    tool.move(company, 1, at(4, 0));
    EXPECT_EQ(tool.get_marked().get_count(), 0u);
    tool.move(company, 1, at(5, 0));
    // One mark for each tile from x = 2 to x = 5: the two ends and the two valley tiles between
    // them.
    EXPECT_EQ(tool.get_marked().get_count(), 4u);
    EXPECT_NE(win_get_static_tooltip(), nullptr);
    EXPECT_EQ(tool.work(company, at(5, 0)), nullptr);
    EXPECT_TRUE(bridged());
    EXPECT_EQ(markers_on_map(), 0);
    // The valley floor and the deck above it.
    EXPECT_EQ(world->access(koord(4, 0))->get_boden_count(), 2);
}

TEST_F(bridge_tool_test, a_second_click_at_no_end_is_refused_silently_for_a_player_and_told_to_a_script) {
    // The last three rows differ in why the end is wrong: a valley tile under the span, a height
    // at which x = 4 has no ground, and a road tile behind the start.
    const struct {
        uint8 flags;
        sint16 x;
        sint8 z;
        const char* result;
    } rows[] = {
        {tool_t::WFL_LOCAL, 4, 0, ""},
        {tool_t::WFL_LOCAL | tool_t::WFL_SCRIPT, 4, 0, "End position is not valid"},
        {tool_t::WFL_LOCAL | tool_t::WFL_SCRIPT, 4, 3, "End position is not valid"},
        {tool_t::WFL_LOCAL | tool_t::WFL_SCRIPT, 1, 2, "End position is not valid"},
    };
    for (const auto& r : rows) {
        tool_build_bridge_t tool;
        tool.set_default_param("road bridge");
        ASSERT_TRUE(select(tool, company));
        // Without Ctrl the first click would build the bridge at once, and no second click would
        // be left to refuse.
        tool.flags = (uint8)(r.flags | tool_t::WFL_CTRL);
        ASSERT_EQ(tool.work(company, at(2, 0)), nullptr);
        tool.flags = r.flags;
        const char* result = tool.work(company, koord3d(r.x, 0, r.z));
        ASSERT_NE(result, nullptr) << r.x << "," << (int)r.z;
        EXPECT_STREQ(result, r.result) << r.x << "," << (int)r.z;
        // A refused end also drops the start, so the next click begins anew.
        EXPECT_TRUE(tool.is_first_click());
        EXPECT_FALSE(bridged());
    }
}

TEST_F(bridge_tool_test, the_way_remover_takes_the_bridge_where_the_route_passes_its_end) {
    tool_build_bridge_t builder;
    builder.set_default_param("road bridge");
    select(builder, company);
    ASSERT_EQ(builder.work(company, at(2, 0)), nullptr);
    tool_wayremover_t remover;
    remover.set_default_param("1");
    EXPECT_STREQ(remover.get_tooltip(company), "remove roads");
    // The road has a gap at x = 3 and x = 4 on the ground, so a route from one hilltop to the
    // other has to cross the deck.
    EXPECT_EQ(two_clicks(remover, company, at(0, 0), at(7, 0)), nullptr);
    EXPECT_FALSE(bridged());
    // A single ground on all eight tiles shows that no piece of the deck or its ends stayed
    // behind.
    for (sint16 x = 0; x < 8; x++) EXPECT_EQ(world->access(koord(x, 0))->get_boden_count(), 1) << x;
    EXPECT_FALSE(ground(0, 0)->hat_weg(road_wt));
    EXPECT_EQ(markers_on_map(), 0);
}

TEST_F(bridge_tool_test, first_clicks_the_bridge_cannot_start_from_change_nothing) {
    // Each case on its own tile, so what one sets up stays out of the next.
    struct row_t {
        const char* what;
        const char* bridge;
        sint16 x;
        std::function<void()> setup;
    } rows[] = {
        {"a road running on both ways", "road bridge", 1, [] {}},
        {"no bridge of that name", "no such bridge", 2, [] {}},
        {"a ground right above the dead end", "road bridge", 2,
         [this] {
             const koord3d above = at(2, 0) + koord3d(0, 0, 1);
             ASSERT_TRUE(
                 world->access(koord(2, 0))->boden_hinzufuegen(new monorailboden_t(above, slope_t::flat)));
         }},
    };
    for (const row_t& r : rows) {
        // The setup runs right before its own click. Two rows use (2, 0), and the ground added
        // there stays in the world, so that row has to come after the one with the unknown name.
        r.setup();
        tool_build_bridge_t tool;
        tool.set_default_param(r.bridge);
        select(tool, company);
        const sint64 before = cash();
        tool.flags = tool_t::WFL_LOCAL;
        const char* result = tool.work(company, at(r.x, 0));
        // The result must be an empty text: nullptr would mean that the click was taken, and a
        // filled text would be a message to the player.
        EXPECT_TRUE(result && !*result) << r.what;
        EXPECT_TRUE(tool.is_first_click()) << r.what;
        EXPECT_FALSE(bridged()) << r.what;
        EXPECT_EQ(cash(), before) << r.what;
        EXPECT_EQ(markers_on_map(), 0) << r.what;
    }
}

} // namespace
