// The tunnel tool through a ridge: one click digs the whole tunnel, Ctrl the portal only, and
// two clicks from the portal build straight underground with a preview that marks its end.
#include <gtest/gtest.h>

#include "jortool_build_tunnel.h"
#include "way_tools_kit.h"

namespace {

const std::vector<std::string> RIDGE = {"0. 0E 1. 1. 1. 0W 0."};

class tunnel_tool_test : public way_tools_test {
protected:
    void SetUp() override {
        way_tools_test::SetUp();
        lay_out_land(RIDGE);
        add_tunnel("road tunnel", road_wt, 100, false);
        tool.set_default_param("road tunnel");
    }
    bool tunnel_at(sint16 x) const {
        const grund_t* gr = world->lookup(koord3d(x, 0, 0));
        return gr && gr->ist_tunnel();
    }
    tool_build_tunnel_t tool;
};

TEST_F(tunnel_tool_test, one_click_digs_the_whole_tunnel) {
    ASSERT_TRUE(select(tool, company));
    EXPECT_EQ(tool.work(company, at(1, 0)), nullptr);
    for (sint16 x = 1; x <= 5; x++) EXPECT_TRUE(tunnel_at(x)) << x;
    EXPECT_TRUE(tool.is_first_click());
}

TEST_F(tunnel_tool_test, ctrl_builds_the_portal_and_two_clicks_from_it_build_straight_underground) {
    select(tool, company);
    tool.flags = tool_t::WFL_LOCAL | tool_t::WFL_CTRL;
    ASSERT_EQ(tool.work(company, at(1, 0)), nullptr);
    EXPECT_TRUE(tunnel_at(1));
    EXPECT_FALSE(tunnel_at(2));
    select(tool, company);
    // The portal is a tunnel ground: it starts an underground route.
    tool.move(company, 1, koord3d(1, 0, 0));
    ASSERT_FALSE(tool.is_first_click());
    tool.move(company, 1, koord3d(3, 0, 0));
    EXPECT_EQ(tool.get_marked().get_count(), 3u);
    const grund_t* end = world->lookup(koord3d(3, 0, 0));
    ASSERT_NE(end, nullptr);
    EXPECT_TRUE(end->get_flag(grund_t::marked));
    // Dragging back clears the mark it set and the grounds made for the preview.
    tool.move(company, 1, koord3d(2, 0, 0));
    EXPECT_EQ(world->lookup(koord3d(3, 0, 0)), nullptr);
    tool.flags = tool_t::WFL_LOCAL;
    EXPECT_EQ(tool.work(company, koord3d(3, 0, 0)), nullptr);
    for (sint16 x = 1; x <= 3; x++) EXPECT_TRUE(tunnel_at(x)) << x;
    EXPECT_TRUE(world->lookup(koord3d(3, 0, 0))->hat_weg(road_wt));
    EXPECT_FALSE(world->lookup(koord3d(3, 0, 0))->get_flag(grund_t::marked));
    EXPECT_EQ(markers_on_map(), 0);
}

TEST_F(tunnel_tool_test, the_full_underground_view_accepts_every_position) {
    const uint8 saved_mode = grund_t::underground_mode;
    const sint8 saved_level = grund_t::underground_level;
    grund_t::set_underground_mode(grund_t::ugm_all, saved_level);
    // The hillside is hidden in that view, yet the tunnel tool may still click it.
    EXPECT_STREQ(tool.tool_t::check_pos(company, at(1, 0)), "");
    EXPECT_EQ(tool.check_pos(company, at(1, 0)), nullptr);
    grund_t::set_underground_mode(grund_t::ugm_none, saved_level);
    EXPECT_EQ(tool.check_pos(company, at(1, 0)), nullptr);
    grund_t::underground_mode = saved_mode;
    grund_t::underground_level = saved_level;
}

} // namespace
