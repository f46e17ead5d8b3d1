// The tool option dialogs write into their tools: the road modes behave as radio buttons and
// keep the street flags, an elevated road offers the height offset (0 to 32, no wrap).
#include <gtest/gtest.h>

#include "gui/overtaking_mode.h"
#include "gui/simple_number_input.h"
#include "jortool_build_bridge.h"
#include "jortool_build_way.h"

namespace {

TEST(tool_dialogs, choosing_prohibited_presses_only_it_and_rewrites_the_street_flag) {
    tool_build_way_t tool;
    tool.street_flag = strasse_t::CITYCAR_NO_ENTRY | strasse_t::AVOID_CITYROAD;
    overtaking_mode_frame_t dialog(nullptr, &tool, true);
    EXPECT_TRUE(dialog.mode_button[2].pressed);
    ASSERT_TRUE(dialog.action_triggered(&dialog.mode_button[4], value_t()));
    EXPECT_EQ(tool.overtaking_mode, prohibited_mode);
    for (int i = 0; i < overtaking_mode_frame_t::MODES; i++)
        EXPECT_EQ(dialog.mode_button[i].pressed, i == 4) << i;
    EXPECT_EQ(tool.street_flag, strasse_t::CITYCAR_NO_ENTRY | strasse_t::AVOID_CITYROAD);
    dialog.action_triggered(&dialog.citycar_no_entry_button, value_t());
    EXPECT_EQ(tool.street_flag, strasse_t::AVOID_CITYROAD);
    overtaking_mode_frame_t::overtaking_mode = twoway_mode;
}

TEST(tool_dialogs, an_elevated_road_gets_the_height_offset_and_never_avoids_city_roads) {
    tool_build_way_t tool;
    tool.street_flag = strasse_t::AVOID_CITYROAD;
    tool.height_offset = 32;
    overtaking_mode_frame_t dialog(nullptr, &tool, false);
    EXPECT_FALSE(dialog.avoid_cityroad_button.is_visible());
    ASSERT_TRUE(dialog.height_offset.is_visible());
    EXPECT_EQ(dialog.height_offset.get_next_value(), 32);
    dialog.height_offset.set_value(33);
    EXPECT_EQ(dialog.height_offset.get_value(), 32);
    dialog.height_offset.set_value(4);
    dialog.action_triggered(&dialog.height_offset, value_t());
    EXPECT_EQ(tool.height_offset, 4);
    EXPECT_EQ(tool.street_flag, 0);
    // The bridge's dialog has neither.
    tool_build_bridge_t bridge;
    overtaking_mode_frame_t bridge_dialog(nullptr, &bridge);
    EXPECT_FALSE(bridge_dialog.avoid_cityroad_button.is_visible());
    EXPECT_FALSE(bridge_dialog.height_offset.is_visible());
    // The height-offset dialog of other elevated ways does not wrap either.
    height_offset_frame_t offset_dialog(nullptr, &tool);
    offset_dialog.input.set_value(0);
    EXPECT_EQ(offset_dialog.input.get_prev_value(), 0);
    overtaking_mode_frame_t::overtaking_mode = twoway_mode;
}

} // namespace
