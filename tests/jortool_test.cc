/*
 * Checks how tools are created by id, kept in the shared tables, selected by a company and freed.
 * create_tool() gives the caller an object of its own, while init_menu() fills static tables whose
 * objects belong to them until exit_menu(). These tables and env_t::networkmode are shared by all
 * tests of the process, so the tests here put back or empty what they change. The message tests
 * need a world and a company; the table and registry tests work without one.
 */
#include "jortool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dataobj/environment.h"
#include "display/colors.h"
#include "jortool_add_message.h"
#include "jortool_change_depot.h"
#include "jortool_build_depot.h"
#include "jortool_build_station.h"
#include "jortool_build_wayobj.h"
#include "jortool_headquarter.h"
#include "jortool_remover.h"
#include "jortool_wayremover.h"
#include "utils/log_capture.h"
#include "world_fixture.h"

namespace {

// A small world with a human company in slot 3. That number comes back in the expected message
// colour and in the get_tool(3) calls.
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
    // The parameter is a message type, a comma and the text. 32773 is 32768 + 5, that is type 5
    // with the local flag, and it is shown in black instead of the company's colour. Type 11, a
    // negative type and a parameter without a text add nothing.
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
        // The message is added inside init(), which answers false in every row, whether or not
        // something was added. False means that the tool does not stay selected.
        EXPECT_FALSE(tool->init(world.get_player(3))) << c.param;
        EXPECT_EQ(world.get_message()->get_count(), before + (c.added ? 1 : 0)) << c.param;
        if (c.added) {
            // Index 0 is the newest message, so this reads the one just added.
            EXPECT_EQ(world.get_message()->get_message(0).color, c.color) << c.param;
        }
    }
    // The three refused rows came after this message, so it has to be the newest one still.
    EXPECT_STREQ(world.get_message()->get_message(0).msg, "lokal");
    EXPECT_EQ(world.get_message()->get_message(0).type, 5 | message_t::local_flag);
    // Selecting it leaves the company's tool as it was.
    world.set_tool(tool, world.get_player(3));
    EXPECT_NE(world.get_tool(3), tool);
    // The caller owns what create_tool() returns.
    delete tool;
}

// The server sends the announcement to itself as a network command as well, so the test has to
// move the sync step on before the message can appear.
TEST_F(message_tool_test, ServerAnnouncesItsClientCount) {
    become_server();
    world.set_step_mode(karte_t::FIX_RATIO);
    world.step();
    // The message travels as a command and appears at the next sync step.
    sint32 ms = 0;
    world.process_network_commands(&ms);
    // The command is waiting for a later sync step, so handling the commands now must not show it
    // yet.
    EXPECT_EQ(world.get_message()->get_count(), 0u);
    // Moves the sync step counter one ahead without running the game, which makes the waiting
    // command due.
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

// ---- the general tool table
namespace {

// A tool freed while a company has it selected (its object set was unloaded) leaves the
// selection, so selecting the next tool does not exit the freed one.
TEST_F(message_tool_test, a_deleted_tool_leaves_the_selection) {
    // A tool that counts its exit() calls, so the test can tell which tools are left when the
    // selection changes.
    struct counting_tool_t : tool_t {
        counting_tool_t() : tool_t(uint16(GENERAL_TOOL | 91)) {}
        bool exit(player_t*) override {
            exits++;
            return true;
        }
        int exits = 0;
    };
    player_t* company = world.get_player(3);
    auto* freed = new counting_tool_t;
    world.set_tool(freed, company);
    ASSERT_EQ(world.get_tool(3), freed);
    delete freed;
    // Deleting the tool must clear the company's selection by itself. Otherwise the next
    // set_tool() would call exit() on freed memory.
    EXPECT_EQ(world.get_tool(3), nullptr);
    // Both live on the stack, and after is still selected when the test ends. It is destroyed
    // before the fixture takes the world down, so it depends on the same rule.
    counting_tool_t next, after;
    world.set_tool(&next, company);
    EXPECT_EQ(world.get_tool(3), &next);
    world.set_tool(&after, company);
    EXPECT_EQ(next.exits, 1);
}

// general_tool holds two kinds of entries: the numbered tools that init_menu() makes, whose index
// equals their number, and builder tools owned elsewhere, which have to come after them.
TEST(general_tool_table, every_number_gets_its_object_in_front_of_the_builder_tools) {
    // Builder tools and a table other tests left behind are set aside and put back at the end.
    tool_t::exit_menu();
    // Taken after exit_menu(), so the copy holds only pointers the table does not own, and these
    // can be put back at the end without pointing to deleted tools.
    vector_tpl<tool_t*> left = tool_t::general_tool;
    tool_t::general_tool.clear();
    // A registry's builder tool made before the table, as a test world may have.
    tool_t builder(uint16(int(tool_t::TOOL_BUILD_WAY) | tool_t::GENERAL_TOOL));
    // The builder tool has the same id as the table's own way tool. init_menu() must not take it
    // for that entry, and exit_menu() must not delete it.
    tool_t::general_tool.append(&builder);
    const uint32 before = tool_t::general_tool.get_count();
    tool_t::init_menu();
    tool_t::init_menu(); // again without exit_menu: nothing more
    // Only the builder was in the table, so before is 1 and the count is now GENERAL_TOOL_COUNT +
    // 1. A second filling by the repeated call would show here.
    ASSERT_EQ(tool_t::general_tool.get_count(), before + tool_t::GENERAL_TOOL_COUNT);
    for (int n = 0; n < tool_t::GENERAL_TOOL_COUNT; n++) {
        const tool_t* t = tool_t::general_tool[(uint32)n];
        ASSERT_NE(t, nullptr) << n;
        // One number is served by a tool of another kind: the sliced view has the id 0x200F, a
        // simple tool's, though it stands in the general table.
        const int id = n == tool_t::TOOL_SLICED_AND_UNDERGROUND_VIEW ? 0x200F : n | tool_t::GENERAL_TOOL;
        EXPECT_EQ(t->get_id(), id) << n;
    }
    EXPECT_EQ(tool_t::general_tool[tool_t::GENERAL_TOOL_COUNT], &builder);
    // A right id does not prove the right class, so the casts check that these numbers get their
    // own classes and not a plain tool_t.
    EXPECT_NE(dynamic_cast<tool_build_depot_t*>(tool_t::general_tool[tool_t::TOOL_BUILD_DEPOT]), nullptr);
    EXPECT_NE(dynamic_cast<tool_build_station_t*>(tool_t::general_tool[tool_t::TOOL_BUILD_STATION]), nullptr);
    EXPECT_NE(dynamic_cast<tool_headquarter_t*>(tool_t::general_tool[tool_t::TOOL_HEADQUARTER]), nullptr);
    EXPECT_NE(dynamic_cast<tool_remover_t*>(tool_t::general_tool[tool_t::TOOL_REMOVER]), nullptr);
    EXPECT_NE(dynamic_cast<tool_wayremover_t*>(tool_t::general_tool[tool_t::TOOL_WAYREMOVER]), nullptr);
    EXPECT_NE(dynamic_cast<tool_build_wayobj_t*>(tool_t::general_tool[tool_t::TOOL_BUILD_WAYOBJ]), nullptr);

    // exit_menu deletes only its own objects; the builder tool stays its registry's.
    tool_t::exit_menu();
    ASSERT_EQ(tool_t::general_tool.get_count(), before);
    EXPECT_EQ(tool_t::general_tool.back(), &builder);
    // The builder is a local object, so its pointer has to leave the static table before the test
    // returns.
    tool_t::general_tool.remove(&builder);
    // A table made again after exit_menu starts at number 0 again.
    tool_t::init_menu();
    EXPECT_EQ(tool_t::general_tool[0]->get_id(), int(tool_t::TOOL_QUERY) | tool_t::GENERAL_TOOL);
    tool_t::exit_menu();
    tool_t::general_tool = left;
}

} // namespace

// ---- the registry
namespace {

TEST(tool_registry, ids_give_their_tools_and_unknown_ids_give_null_with_the_reason_logged) {
    // The high digit of an id selects the kind (1 general, 2 simple, 4 dialog) and the rest is the
    // number in that kind. 0x102A is general number 42, one past the last; 0x4020 is dialog number
    // 32, while 0x401F, number 31, still exists. 0x8000 and 0x0005 name none of the three kinds.
    struct {
        int id;
        int made_id; // -1: no tool
        const char* logged;
    } cases[] = {
        {0x1000, 0x1000, nullptr},
        {0x1001, 0x1001, nullptr},
        {0x1022, 0x200F, nullptr}, // the sliced view runs as the underground view
        {0x1029, 0x1029, nullptr},
        {0x102A, -1, "cannot satisfy request for general_tool[42]!"},
        {0x2000, 0x2000, nullptr},
        {0x2020, 0x2020, nullptr},
        {0x201B, -1, "deprecated tool [27] requested"},
        {0x2026, 0x2026, nullptr},
        {0x2027, 0x2027, nullptr}, // the scripts' industry step, beyond the menu's tools
        {0x2028, -1, "cannot satisfy request for simple_tool[40]!"},
        {0x401F, 0x401F, nullptr},
        {0x4020, -1, "cannot satisfy request for dialog_tool[32]!"},
        {0x8000, -1, "cannot satisfy request for tool with id 32768!"},
        {0x0005, -1, "cannot satisfy request for tool with id 5!"},
    };
    for (auto c : cases) {
        log_capture_t capture(2);
        std::unique_ptr<tool_t> tool(create_tool(c.id));
        const std::string log = capture.text();
        if (c.made_id < 0) {
            EXPECT_EQ(tool, nullptr) << c.id;
            // A failed request logs the reason of its kind and then the general line with the id.
            // For an id without a kind the general line is the only reason, so both checks find
            // the same text.
            EXPECT_NE(log.find(c.logged), std::string::npos) << c.id << ": " << log;
            EXPECT_NE(log.find("cannot satisfy request for tool with id"), std::string::npos) << c.id;
        } else {
            ASSERT_NE(tool, nullptr) << c.id;
            EXPECT_EQ(tool->get_id(), c.made_id) << c.id;
            EXPECT_EQ(log.find("cannot"), std::string::npos) << c.id << ": " << log;
        }
    }
    // The temporary unique_ptr lives until the end of the whole statement, so the pointer from
    // get() is still valid for the cast and the comparison.
    EXPECT_NE(dynamic_cast<tool_remover_t*>(std::unique_ptr<tool_t>(create_tool(0x1001)).get()), nullptr);
    EXPECT_NE(dynamic_cast<tool_add_message_t*>(std::unique_ptr<tool_t>(create_tool(0x2020)).get()), nullptr);
    EXPECT_NE(dynamic_cast<tool_change_depot_t*>(std::unique_ptr<tool_t>(create_tool(0x201A)).get()),
              nullptr);
}

TEST(tool_registry, tools_without_their_class_yet_give_their_numbers_network_answers) {
    // True means the call may run on this machine alone. Setting a slope can be chosen locally,
    // but its work changes the map and has to go through the network. Pause is the row that
    // depends on the mode: true while offline, false in a network game.
    struct {
        int id;
        bool init_offline, work_offline, init_online, work_online;
    } cases[] = {
        {0x1000, true, true, true, true},     // query
        {0x1004, true, false, true, false},   // set slope
        {0x2000, true, true, false, false},   // pause: alone only off the net
        {0x2003, false, false, false, false}, // increase industry
        {0x2008, true, true, true, true},     // zoom in
        {0x400C, true, false, true, false},   // load
        {0x4018, false, false, false, false}, // enlarge map
    };
    const bool saved = env_t::networkmode;
    for (auto c : cases) {
        std::unique_ptr<tool_t> tool(create_tool(c.id));
        ASSERT_NE(tool, nullptr) << c.id;
        env_t::networkmode = false;
        EXPECT_EQ(tool->is_init_network_save(), c.init_offline) << c.id;
        EXPECT_EQ(tool->is_work_network_save(), c.work_offline) << c.id;
        // The same object is asked again after the switch, so the answer has to follow the current
        // mode and not the one at its creation.
        env_t::networkmode = true;
        EXPECT_EQ(tool->is_init_network_save(), c.init_online) << c.id;
        EXPECT_EQ(tool->is_work_network_save(), c.work_online) << c.id;
    }
    env_t::networkmode = saved;
}

TEST(tool_registry, init_menu_fills_the_simple_and_dialog_tables_by_number) {
    tool_t::init_menu();
    ASSERT_EQ(tool_t::simple_tool.get_count(), uint32(tool_t::SIMPLE_TOOL_COUNT));
    ASSERT_EQ(tool_t::dialog_tool.get_count(), uint32(tool_t::DIALOG_TOOL_COUNT));
    for (int n = 0; n < tool_t::SIMPLE_TOOL_COUNT; n++) {
        const tool_t* t = tool_t::simple_tool[(uint32)n];
        // The unused number keeps an empty slot, so the tools behind it still stand at the index
        // of their number. Code that walks this table has to expect a null there.
        if (n == tool_t::UNUSED_WKZ_PWDHASH_TOOL) {
            EXPECT_EQ(t, nullptr);
        } else {
            ASSERT_NE(t, nullptr) << n;
            EXPECT_EQ(t->get_id(), n | tool_t::SIMPLE_TOOL) << n;
        }
    }
    for (int n = 0; n < tool_t::DIALOG_TOOL_COUNT; n++) {
        EXPECT_EQ(tool_t::dialog_tool[(uint32)n]->get_id(), n | tool_t::DIALOG_TOOL) << n;
    }
    EXPECT_EQ(tool_t::general_tool[tool_t::TOOL_SLICED_AND_UNDERGROUND_VIEW]->get_id(), 0x200F);
    tool_t::exit_menu();
    EXPECT_TRUE(tool_t::simple_tool.empty());
    EXPECT_TRUE(tool_t::dialog_tool.empty());
}

} // namespace
