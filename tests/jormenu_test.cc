// Toolbars: hiding empty bars through every level, the public service's bar, the last-used list.
#include "jormenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gui/tool_selector.h"
#include "jormenu_last_used.h"
#include "jortool.h"
#include "world_fixture.h"

namespace {

class toolbar_test : public world_test_t {
protected:
    std::vector<std::unique_ptr<tool_t>> owned;
    void SetUp() override {
        world_test_t::SetUp();
        make_map(4, 4);
        tool_t::init_menu();
        world.switch_active_player(0, true);
    }
    void TearDown() override {
        world.set_tool(tool_t::general_tool[0], world.get_player(0));
        tool_t::exit_menu();
        world_test_t::TearDown();
    }
    toolbar_t* add_bar(const char* title) {
        const uint32 n = tool_t::toolbar_tool.get_count();
        toolbar_t* bar = new toolbar_t(uint16(tool_t::TOOLBAR_TOOL + n), title, "");
        bar->icon = 3;
        tool_t::toolbar_tool.append(bar);
        return bar;
    }
    tool_t* icon_tool(uint16 id = tool_t::GENERAL_TOOL | 95) {
        owned.push_back(std::make_unique<tool_t>(id));
        owned.back()->icon = 9;
        return owned.back().get();
    }
};

TEST_F(toolbar_test, a_bar_of_empty_bars_disappears_and_reappears_through_every_level) {
    // main menu -> a -> b -> c -> one tool: each level learns of the next one pass later.
    toolbar_t* main = add_bar("");
    toolbar_t* a = add_bar("A");
    toolbar_t* b = add_bar("B");
    toolbar_t* c = add_bar("C");
    main->tools.append(a);
    a->tools.append(b);
    b->tools.append(c);
    tool_t* tool = icon_tool();
    c->tools.append(tool);
    tool_t::update_toolbars();
    ASSERT_NE(main->get_tool_selector(), nullptr);
    ASSERT_EQ(main->get_tool_selector()->get_tool_count(), 1u);
    EXPECT_EQ(main->get_tool_selector()->get_tool(0), a);
    EXPECT_EQ(a->get_icon(world.get_player(0)), 3);

    tool->icon = IMG_EMPTY;
    tool_t::update_toolbars();
    EXPECT_EQ(main->get_tool_selector()->get_tool_count(), 0u);
    EXPECT_EQ(a->get_icon(world.get_player(0)), IMG_EMPTY);
}

TEST_F(toolbar_test, placeholders_expand_and_the_public_service_bar_is_hidden_from_others) {
    toolbar_t* main = add_bar("");
    toolbar_t* edit = add_bar("EDITTOOLS");
    main->tools.append(edit);
    edit->tools.append(icon_tool());
    tool_t separator(0xFFFF);
    separator.command_key = 1;
    separator.set_default_param("-");
    edit->tools.append(&separator);
    tool_t::update_toolbars();
    // The separator's cell is there (the bar's two cells), but company 0 sees no bar.
    EXPECT_EQ(edit->get_tool_selector()->get_tool_count(), 2u);
    EXPECT_EQ(edit->get_tool_selector()->get_tool(1), tool_t::dummy);
    EXPECT_EQ(edit->get_icon(world.get_player(0)), IMG_EMPTY);
    EXPECT_EQ(edit->get_icon(world.get_public_player()), 3);
    EXPECT_FALSE(edit->init(world.get_player(0)));
    EXPECT_FALSE(edit->is_selected());
    EXPECT_FALSE(edit->init(world.get_public_player()));
    EXPECT_TRUE(edit->is_selected());
    edit->exit(world.get_public_player());
    EXPECT_FALSE(edit->is_selected());
}

TEST_F(toolbar_test, the_last_used_list_keeps_ten_tools_most_recent_first) {
    tool_t::toolbar_tool.append(new toolbar_t(tool_t::TOOLBAR_TOOL, "", ""));
    toolbar_last_used_t* last = new toolbar_last_used_t();
    tool_t::toolbar_tool.append(last);
    player_t* player = world.get_player(0);
    std::vector<tool_t*> tools;
    for (int i = 0; i < 11; i++) tools.push_back(icon_tool(uint16(tool_t::GENERAL_TOOL | (60 + i))));
    last->append(tools[0], player);
    last->append(tools[1], player);
    last->append(tools[0], player);
    ASSERT_EQ(last->get_list(0).get_count(), 2u);
    EXPECT_EQ(last->get_list(0)[0], tools[0]);
    for (int i = 1; i < 11; i++) last->append(tools[i], player);
    ASSERT_EQ(last->get_list(0).get_count(), 10u);
    EXPECT_EQ(last->get_list(0)[0], tools[10]);
    EXPECT_FALSE(last->get_list(0).is_contained(tools[0]));
    // The shown entries follow for the active company.
    EXPECT_EQ(last->get_tool_selector()->get_tool_count(), 10u);

    // Not recorded: no company, no icon, the schedule and rename tools.
    last->append(tools[0], nullptr);
    tool_t* schedule = icon_tool(uint16(int(tool_t::GENERAL_TOOL) | tool_t::TOOL_SCHEDULE_ADD));
    last->append(schedule, player);
    tool_t* rename = icon_tool(uint16(int(tool_t::SIMPLE_TOOL) | tool_t::TOOL_RENAME));
    last->append(rename, player);
    tool_t no_icon;
    last->append(&no_icon, player);
    EXPECT_EQ(last->get_list(0)[0], tools[10]);
    last->clear();
    EXPECT_TRUE(last->get_list(0).empty());
}

} // namespace
