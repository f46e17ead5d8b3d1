// The headquarters window: opened from the building under the company's own number, its view
// and text, the upgrade button that selects the tool, and closing when the headquarters or
// the company go.
#include <gtest/gtest.h>

#include "gui/headquarter_info.h"
#include "gui/jorwin.h"
#include "obj/gebaeude.h"
#include "player/ai_kit.h"
#include "tool_recorder.h"

namespace {

// Fixture on flat ground of ten by ten tiles. The window system is given the world before a window
// opens, and loses it again only after the windows are gone and before the base class takes the
// world down.
class headquarter_info_test : public ai_tools_test {
protected:
    void SetUp() override {
        ai_tools_test::SetUp();
        terrain(flat(10, 10));
        win_set_world(world.get());
    }
    void TearDown() override {
        destroy_all_win(true);
        process_kill_list();
        win_set_world(nullptr);
        ai_tools_test::TearDown();
    }
    gebaeude_t* building_at(sint16 x, sint16 y) const {
        return static_cast<gebaeude_t*>(surface(x, y)->suche_obj(obj_t::gebaeude));
    }
    // Yields null both when no window is open under the company's number and when the one found is
    // of another type.
    headquarter_info_t* window_of(const player_t* p) const {
        return dynamic_cast<headquarter_info_t*>(
            win_get_magic(headquarter_info_t::magic_for(p->get_player_nr())));
    }
};

TEST_F(headquarter_info_test, opens_from_the_building_and_selects_the_tool) {
    player_t* me = other_company();
    // A null result from work() means the tool reported no error.
    ASSERT_EQ(work(tool_t::TOOL_HEADQUARTER, me, at(3, 3), ""), nullptr);
    building_at(3, 3)->show_info();
    headquarter_info_t* win = window_of(me);
    ASSERT_NE(win, nullptr);
    EXPECT_GE(headquarter_info_t::magic_for(0), (ptrdiff_t)magic_max) << "a block of its own";
    EXPECT_EQ(win_get_magic(magic_headquarter + 4), nullptr);
    EXPECT_EQ(win->get_owner(), me);
    EXPECT_EQ(win->get_view().get_location(), at(3, 3));
    EXPECT_EQ(win->get_embedded(), &win->get_view());
    EXPECT_NE(win->get_buf().len(), 0u);
    EXPECT_TRUE(win->get_upgrade().enabled());
    ASSERT_NE(win->get_tooltip(), nullptr);

    // Must exist before the press, as it records the tool calls made while it lives. The press has
    // to select the headquarters tool for company 4.
    tool_recorder_t rec;
    win->action_triggered(const_cast<button_t*>(&win->get_upgrade()), 0l);
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0].id, (int)tool_t::GENERAL_TOOL + (int)tool_t::TOOL_HEADQUARTER);
    EXPECT_EQ(rec.calls[0].player_nr, 4);

    // The top level: no further upgrade.
    ASSERT_EQ(work(tool_t::TOOL_HEADQUARTER, me, at(3, 3), ""), nullptr);
    // The second call on 3, 3 upgrades the building, this one on another tile moves it.
    ASSERT_EQ(work(tool_t::TOOL_HEADQUARTER, me, at(6, 6), ""), nullptr);
    win->update();
    EXPECT_EQ(win->get_view().get_location(), at(6, 6)) << "follows the move";
    EXPECT_FALSE(win->get_upgrade().enabled());
    EXPECT_EQ(win->get_tooltip(), nullptr);
}

TEST_F(headquarter_info_test, closes_without_headquarters_or_company) {
    player_t* me = other_company();
    ASSERT_EQ(work(tool_t::TOOL_HEADQUARTER, me, at(3, 3), ""), nullptr);
    headquarter_info_t::open_for(me);
    headquarter_info_t* win = window_of(me);
    ASSERT_NE(win, nullptr);
    // Level 0 with an invalid position stands for a company without headquarters.
    me->add_headquarter(0, koord::invalid);
    win->update();
    EXPECT_EQ(win->get_embedded(), nullptr) << "the window closes at its next draw";

    // The old window is closed first, so that the one found next under the same number is new.
    destroy_win(win);
    me->add_headquarter(1, koord(3, 3));
    headquarter_info_t::open_for(me);
    ASSERT_NE(window_of(me), nullptr);
    world->remove_player(4);
    EXPECT_EQ(win_get_magic(headquarter_info_t::magic_for(4)), nullptr) << "the company is gone";
}

} // namespace
