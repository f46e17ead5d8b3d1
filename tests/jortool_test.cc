#include "jortool.h"

#include <gtest/gtest.h>

#include "display/colors.h"
#include "world_fixture.h"

namespace {

class message_tool_test : public world_test_t {
protected:
    void SetUp() override {
        world_test_t::SetUp();
        make_map(4, 4);
        world.get_message()->set_message_flags(0, 0, 0, 0);
        ASSERT_EQ(world.init_new_player(3, player_t::HUMAN), nullptr);
    }
};

TEST_F(message_tool_test, AddsNewsOfAValidTypeAndIsNeverKept) {
    tool_t* tool = create_tool(tool_t::TOOL_ADD_MESSAGE);
    ASSERT_NE(tool, nullptr);
    struct {
        const char* param;
        bool added;
        uint32 color;
    } cases[] = {
        {"5,hallo", true, message_t::PLAYER_FLAG | 3},
        {"32773,lokal", true, color_idx_to_rgb(COL_BLACK)},
        {"11,falsch", false, 0},
        {"3", false, 0},
        {"-1,negativ", false, 0},
    };
    for (auto c : cases) {
        const uint32 before = world.get_message()->get_count();
        tool->set_default_param(c.param);
        EXPECT_FALSE(tool->init(world.get_player(3))) << c.param;
        EXPECT_EQ(world.get_message()->get_count(), before + (c.added ? 1 : 0)) << c.param;
        if (c.added) {
            EXPECT_EQ(world.get_message()->get_message(0).color, c.color) << c.param;
        }
    }
    EXPECT_STREQ(world.get_message()->get_message(0).msg, "lokal");
    EXPECT_EQ(world.get_message()->get_message(0).type, 5 | message_t::local_flag);
    // Selecting it leaves the company's tool as it was.
    world.set_tool(tool, world.get_player(3));
    EXPECT_NE(world.get_tool(3), tool);
    delete tool;
}

TEST_F(message_tool_test, ServerAnnouncesItsClientCount) {
    become_server();
    world.set_step_mode(karte_t::FIX_RATIO);
    world.step();
    // The message travels as a command and appears at the next sync step.
    sint32 ms = 0;
    world.process_network_commands(&ms);
    EXPECT_EQ(world.get_message()->get_count(), 0u);
    world.network_game_set_pause(false, world.get_sync_steps() + 1);
    world.set_step_mode(karte_t::FIX_RATIO);
    world.process_network_commands(&ms);
    ASSERT_GE(world.get_message()->get_count(), 1u);
    EXPECT_STREQ(world.get_message()->get_message(0).msg, "Now 0 clients connected.");
    EXPECT_TRUE(world.get_message()->get_message(0).type & message_t::local_flag);
    const uint32 count = world.get_message()->get_count();
    world.step();
    EXPECT_EQ(world.get_message()->get_count(), count);
}

} // namespace
