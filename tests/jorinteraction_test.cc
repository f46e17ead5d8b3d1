#include "jorinteraction.h"

#include <gtest/gtest.h>

#include "boden/boden.h"
#include "display/display_fixture.h"
#include "display/viewport.h"
#include "gui/jorwin.h"
#include "jorevent.h"
#include "jortool.h"
#include "jorworld.h"
#include "obj/zeiger.h"

namespace {

class noting_tool_t : public tool_t {
public:
    const char* work(player_t* p, koord3d pos) override {
        player = p;
        where = pos;
        works++;
        return nullptr;
    }
    player_t* player = nullptr;
    koord3d where = koord3d::invalid;
    int works = 0;
};

class interaction_test : public display_test {
protected:
    karte_t* world = nullptr;
    interaction_t dispatcher;
    void SetUp() override {
        display_test::SetUp();
        world = new karte_t();
        world->init_tiles(64, 64);
        for (sint16 y = 0; y < 64; y++)
            for (sint16 x = 0; x < 64; x++)
                world->access(koord(x, y))
                    ->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
        display_set_base_raster_width(64);
        world->get_viewport()->metrics_updated();
        world->get_viewport()->change_world_position(koord(30, 30), 0, 0);
        world->init_new_player(0, player_t::HUMAN);
        world->switch_active_player(0, true);
    }
    void TearDown() override {
        delete world;
        destroy_all_win(true);
        display_test::TearDown();
    }
    // The screen point in the middle of a tile's drawing.
    scr_coord middle_of(koord k) const {
        const sint16 S = world->get_viewport()->get_cached_img_size();
        const scr_coord sc = world->get_viewport()->get_screen_coord(koord3d(k, 0));
        return scr_coord((scr_coord_val)(sc.x + S / 2), (scr_coord_val)(sc.y + S / 2));
    }
    void send(uint32 cls, scr_coord at, uint32 code = 0, sint32 buttons = 0) {
        event_t ev(cls);
        ev.ev_code = code;
        ev.mx = at.x;
        ev.my = at.y;
        ev.button_state = buttons;
        dispatcher.process_event(ev);
    }
};

TEST_F(interaction_test, CursorFollowsTheMouseAndAClickAppliesTheTool) {
    noting_tool_t tool;
    world->set_tool(&tool, world->get_player(0));
    ASSERT_EQ(world->get_zeiger()->get_yoff(), zeiger_t::TILE_MODE_YOFF);
    // A tile above the status bar, which takes the events over it.
    send(EV_MOVE, middle_of(koord(30, 29)));
    EXPECT_EQ(world->get_zeiger()->get_pos(), koord3d(30, 29, 0));
    EXPECT_TRUE(world->lookup_kartenboden(koord(30, 29))->get_flag(grund_t::marked));
    send(EV_PRESS, middle_of(koord(30, 31)), BUTTON_LEFT, BUTTON_LEFT);
    EXPECT_EQ(tool.works, 1);
    EXPECT_EQ(tool.player, world->get_player(0));
    EXPECT_EQ(tool.where, koord3d(30, 31, 0));
}

TEST_F(interaction_test, RightDragScrollsTheView) {
    const koord before = world->get_viewport()->get_world_position();
    event_t ev(EV_DRAG);
    ev.cx = 10;
    ev.cy = 10;
    ev.mx = 10 + 3 * 64;
    ev.my = 10;
    ev.button_state = BUTTON_RIGHT;
    dispatcher.process_event(ev);
    const koord after = world->get_viewport()->get_world_position();
    EXPECT_NE(after, before);
    // Dragging right moves the map right: the view's square moves up the screen's x.
    EXPECT_EQ(after, koord((sint16)(before.x - 3), (sint16)(before.y + 3)));
}

TEST_F(interaction_test, ABoundKeySelectsItsTool) {
    noting_tool_t lower, upper, first;
    lower.command_key = 'r';
    upper.command_key = 'R';
    tool_t::char_to_tool.append(&upper);
    tool_t::char_to_tool.append(&lower);
    world->set_tool(&first, world->get_player(0));
    send(EV_KEYBOARD, scr_coord(0, 0), 'r');
    EXPECT_EQ(world->get_tool(0), &lower);
    send(EV_KEYBOARD, scr_coord(0, 0), 'R');
    EXPECT_EQ(world->get_tool(0), &upper);
    // A key no tool has changes nothing.
    send(EV_KEYBOARD, scr_coord(0, 0), 'x');
    EXPECT_EQ(world->get_tool(0), &upper);
    world->set_tool(&first, world->get_player(0));
    tool_t::char_to_tool.clear();
}

} // namespace
