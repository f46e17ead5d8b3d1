// The decorations the way tools draw on their selected icons: the road mode letter in the
// street flags' colour, an elevated way's height offset, a way-object tool's spacing, and
// nothing for a tool that is not selected.
#include <gtest/gtest.h>

#include <memory>

#include "display/colors.h"
#include "display/shapes.h"
#include "gui/gui_test_kit.h"
#include "jortool_build_bridge.h"
#include "jortool_build_tunnel.h"
#include "jortool_build_way.h"
#include "jortool_build_wayobj.h"
#include "jortool_remove_wayobj.h"
#include "way_tools_kit.h"

namespace {

constexpr scr_coord_val X = 16, Y = 16;

class way_icon_test : public way_tools_test {
protected:
    std::string font;
    void SetUp() override {
        way_tools_test::SetUp();
        font = gui_kit::start_screen(64, 64, "way_icons");
        world->switch_active_player(COMPANY, true);
        for (const way_desc_t*& d : tool_build_way_t::defaults) d = nullptr;
    }
    void TearDown() override {
        for (const way_desc_t*& d : tool_build_way_t::defaults) d = nullptr;
        tool_build_wayobj_t::default_electric = nullptr;
        gui_kit::stop_screen(font);
        way_tools_test::TearDown();
    }
    // Draws tool's icon decoration on a cleared frame with selected chosen by the company.
    void draw(const tool_t& tool, tool_t& selected) {
        world->local_set_tool(&selected, company);
        display_fillbox_wh_rgb(0, 0, 64, 64, 0, true);
        tool.draw_after(scr_coord(X, Y), true);
    }
    // Whether the palette colour shows in the text line from x0 to x1 (icon coordinates).
    static bool shows(int x0, int x1, uint8 colour) {
        const PIXVAL c = color_idx_to_rgb(colour);
        for (int y = Y + 4; y < Y + 4 + 12; y++) {
            for (int x = X + x0; x < X + x1; x++) {
                if (gui_kit::frame_pixel(x, y) == c) return true;
            }
        }
        return false;
    }
    static bool blank() {
        for (PIXVAL p : gui_kit::frame_pixels()) {
            if (p != 0) return false;
        }
        return true;
    }
    template <class T>
    T* make(const char* param) {
        auto* t = new T();
        t->set_default_param(param);
        t->icon = 1;
        tools.emplace_back(t);
        return t;
    }
    std::vector<std::unique_ptr<tool_t>> tools;
};

TEST_F(way_icon_test, a_selected_road_tool_shows_its_mode_letter_in_the_street_flags_colour) {
    const uint8 colours[] = {171, 140, 63, 155};
    for (uint8 flag = 0; flag < 4; flag++) {
        auto* tool = make<tool_build_way_t>("road");
        ASSERT_TRUE(select(*tool, company));
        tool->street_flag = flag;
        draw(*tool, *tool);
        EXPECT_TRUE(shows(4, 10, colours[flag])) << (int)flag;
    }
    // Another tool for the same way selected counts as this one; one for another way does not.
    auto* road_tool = make<tool_build_way_t>("road");
    ASSERT_TRUE(select(*road_tool, company));
    road_tool->street_flag = 1;
    auto* same = make<tool_build_way_t>("road");
    draw(*road_tool, *same);
    EXPECT_TRUE(shows(4, 10, 140));
    auto* rail_tool = make<tool_build_way_t>("rail");
    draw(*road_tool, *rail_tool);
    EXPECT_TRUE(blank());
    // Without an icon nothing is drawn even when selected.
    road_tool->icon = IMG_EMPTY;
    draw(*road_tool, *road_tool);
    EXPECT_TRUE(blank());
}

TEST_F(way_icon_test, an_elevated_way_shows_its_height_offset_right_aligned) {
    add_way({.name = "elevated rail", .wtyp = track_wt, .styp = type_elevated, .topspeed = 120});
    auto* tool = make<tool_build_way_t>("elevated rail");
    ASSERT_TRUE(select(*tool, company));
    draw(*tool, *tool);
    EXPECT_TRUE(blank()) << "no offset, no number";
    tool->height_offset = 3;
    draw(*tool, *tool);
    EXPECT_TRUE(shows(22, 28, 171));
    EXPECT_FALSE(shows(4, 10, 171)) << "no mode letter for a track";
}

TEST_F(way_icon_test, bridge_and_tunnel_tools_show_the_letter_only_for_roads) {
    add_bridge({.name = "road bridge", .wt = road_wt});
    add_bridge({.name = "rail bridge", .wt = track_wt});
    add_tunnel("road tunnel", road_wt, 100, false);
    auto* bridge = make<tool_build_bridge_t>("road bridge");
    bridge->street_flag = 3;
    draw(*bridge, *bridge);
    EXPECT_TRUE(shows(4, 10, 155));
    auto* tunnel = make<tool_build_tunnel_t>("road tunnel");
    tunnel->street_flag = 2;
    draw(*tunnel, *tunnel);
    EXPECT_TRUE(shows(4, 10, 63));
    // A rail bridge has only the base highlight, which an image-less icon leaves blank.
    auto* rail = make<tool_build_bridge_t>("rail bridge");
    draw(*rail, *rail);
    EXPECT_TRUE(blank());
}

TEST_F(way_icon_test, way_object_tools_show_their_spacing_and_tell_builder_from_remover) {
    add_wire({});
    auto* builder = make<tool_build_wayobj_t>("");
    builder->spacing = 7;
    draw(*builder, *builder);
    EXPECT_TRUE(shows(4, 10, 171));
    auto* other_builder = make<tool_build_wayobj_t>("");
    world->local_set_tool(other_builder, company);
    EXPECT_TRUE(builder->is_selected()) << "the same way object";
    auto* remover = make<tool_remove_wayobj_t>("2");
    auto* other_remover = make<tool_remove_wayobj_t>("2");
    world->local_set_tool(remover, company);
    EXPECT_FALSE(builder->is_selected());
    EXPECT_TRUE(remover->is_selected());
    EXPECT_FALSE(other_remover->is_selected()) << "a remover is selected only as itself";
}

} // namespace
