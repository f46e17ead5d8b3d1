/*
 * Feeds hand-made events to interaction_t::process_event and checks whether a window, the view or
 * the current tool reacts. The fixture builds a flat world of 64 by 64 tiles on a 640 by 480
 * display, and its helpers turn tiles into screen points and those into moves, presses, drags and
 * releases. A recording tool and small test windows note what reaches them, so a gesture that goes
 * to the wrong receiver shows up in their counters. World, windows and settings are global state,
 * so what a test changes has to be put back before its local tools go out of scope. A derived
 * fixture redirects the user and program folders to check the files a quit writes.
 */
#include "jorinteraction.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <unistd.h>

#include "boden/boden.h"
#include "dataobj/environment.h"
#include "display/colors.h"
#include "display/display_fixture.h"
#include "display/jorgraph.h"
#include "display/text.h"
#include "display/viewport.h"
#include "dataobj/loadsave.h"
#include "gui/components/gui_scrolled_list.h"
#include "gui/gui_frame.h"
#include "gui/gui_theme.h"
#include "gui/help_frame.h"
#include "gui/jorwin.h"
#include "gui/tool_selector.h"
#include "jorevent.h"
#include "jorticker.h"
#include "jortool.h"
#include "jorworld.h"
#include "obj/zeiger.h"
#include "player/jorplay.h"

namespace {

// Records what the dispatcher asks of it.
class noting_tool_t : public tool_t {
public:
    // The id decides how the dispatcher treats the tool: one carrying the id of the query tool
    // gets that tool's dragging, while 0 stands for an ordinary tool.
    explicit noting_tool_t(uint16 id = 0) : tool_t(id) {}
    const char* work(player_t* p, koord3d pos) override {
        player = p;
        where = pos;
        works++;
        return nullptr;
    }
    // A result other than nullptr refuses the position. Apart from refuse_at the decision stays
    // with the base class, so its own checks still apply.
    const char* check_pos(player_t* p, koord3d pos) override {
        checks++;
        return refuse_at == pos ? "" : tool_t::check_pos(p, pos);
    }
    const char* move(player_t*, uint16 buttons, koord3d pos) override {
        moves.push_back(pos);
        move_buttons = buttons;
        return nullptr;
    }
    // Switches drags on and off for a test: with has_move false, move() is not expected to be
    // called while dragging.
    bool move_has_effects() const override { return has_move; }
    player_t* player = nullptr;
    koord3d where = koord3d::invalid;
    koord3d refuse_at = koord3d::invalid;
    int works = 0, checks = 0;
    bool has_move = false;
    std::vector<koord3d> moves;
    uint16 move_buttons = 0;
};

// A plain window whose help file and appetite for the wheel can be set. Without a help file F1
// finds nothing to open in it.
class titled_frame_t : public gui_frame_t {
public:
    explicit titled_frame_t(const char* help = nullptr) : gui_frame_t("frame"), help(help) {
        set_windowsize(scr_size(60, 40));
    }
    const char* get_help_filename() const override { return help; }
    bool infowin_event(const event_t* ev) override {
        if (ev->ev_class == EV_PRESS &&
            (ev->ev_code == BUTTON_WHEEL_UP || ev->ev_code == BUTTON_WHEEL_DOWN)) {
            // Counted before the decision, so a test can see that the wheel reached the window
            // even when the window passes it on.
            wheels++;
            if (takes_wheel) return true;
        }
        return gui_frame_t::infowin_event(ev);
    }
    const char* help;
    bool takes_wheel = false;
    int wheels = 0;
};

class interaction_test : public display_test {
protected:
    karte_t* world = nullptr;
    std::unique_ptr<interaction_t> dispatcher;
    noting_tool_t tool;

    // The order matters: the tiles must exist before the view is placed on them, the raster width
    // must be set before metrics_updated() derives the image size from it, and the player must
    // exist before a tool is set for him.
    void SetUp() override {
        display_test::SetUp();
        jorgraph_resize(640, 480);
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
        world->set_tool(&tool, world->get_player(0));
        win_set_world(world);
        dispatcher = std::make_unique<interaction_t>();
        ASSERT_TRUE(ticker::empty());
    }
    void TearDown() override {
        // The dispatcher goes first, and the window code gives up its world pointer before the
        // world is deleted. The tool list is emptied because tests put pointers to their own tools
        // into it.
        dispatcher.reset();
        tool_t::char_to_tool.clear();
        win_set_world(nullptr);
        delete world;
        destroy_all_win(true);
        // The quit tests raise this global flag, and it would otherwise stay up for the next test.
        env_t::quit_jorvalund = false;
        display_test::TearDown();
    }
    // The screen point in the middle of a tile's drawing.
    scr_coord middle_of(koord k) const {
        // Half the width and three quarters of the height hit the centre of the ground, which
        // fills the lower half of the image: (32, 48) from its corner at a size of 64.
        const sint16 S = world->get_viewport()->get_cached_img_size();
        const scr_coord sc = world->get_viewport()->get_screen_coord(koord3d(k, 0));
        return scr_coord((scr_coord_val)(sc.x + S / 2), (scr_coord_val)(sc.y + S * 3 / 4));
    }
    // `buttons` is the state after the event, so a release of the left button passes 0. `start` is
    // the point where the button went down; a negative coordinate, the default, is replaced by the
    // one in `at`, which describes a click without dragging.
    bool send(uint32 cls, scr_coord at, uint32 code = 0, sint32 buttons = 0, scr_coord start = {-1, -1},
              uint32 mods = 0) {
        event_t ev(cls);
        ev.ev_code = code;
        ev.mx = at.x;
        ev.my = at.y;
        ev.cx = start.x < 0 ? at.x : start.x;
        ev.cy = start.y < 0 ? at.y : start.y;
        ev.button_state = buttons;
        ev.ev_key_mod = mods;
        return dispatcher->process_event(ev);
    }
    void key(uint32 code, uint32 mods = 0) { send(EV_KEYBOARD, scr_coord(0, 0), code, 0, {0, 0}, mods); }
    // A whole click, beginning with the move that puts the cursor on the tile, as a real mouse
    // would.
    void click(koord k) {
        send(EV_MOVE, middle_of(k));
        send(EV_PRESS, middle_of(k), BUTTON_LEFT, BUTTON_LEFT);
        send(EV_RELEASE, middle_of(k), BUTTON_LEFT, 0);
    }
    koord3d cursor() const { return world->get_zeiger()->get_pos(); }
    // Opens a window at (100, 100) and pins it with its gadget, as the player would.
    void pin_new_window() {
        auto* frame = new titled_frame_t();
        create_win(100, 100, frame, w_info, magic_none);
        // The gadgets stand side by side from the left edge of the title bar, with the close
        // gadget first. One gadget width plus 4 pixels therefore lands inside the second one, the
        // pin.
        const scr_coord pin((scr_coord_val)(100 + gui_theme_t::gui_gadget_size.w + 4), 105);
        send(EV_PRESS, pin, BUTTON_LEFT, BUTTON_LEFT);
        send(EV_RELEASE, pin, BUTTON_LEFT, 0);
        // Being in a helper, a failing ASSERT leaves only this function; the calling test goes on.
        ASSERT_TRUE(win_get_record(frame)->sticky);
    }
};

TEST_F(interaction_test, TheReleaseAppliesTheToolAtTheCursor) {
    send(EV_MOVE, middle_of(koord(30, 29)));
    EXPECT_EQ(cursor(), koord3d(30, 29, 0));
    EXPECT_TRUE(world->lookup_kartenboden(koord(30, 29))->get_flag(grund_t::marked));
    // The press alone does nothing: buttons act on their release.
    send(EV_PRESS, middle_of(koord(30, 31)), BUTTON_LEFT, BUTTON_LEFT);
    // No move was sent to (30, 31), yet the release below works there and not at (30, 29): press
    // and release carry their own position to the cursor.
    EXPECT_EQ(tool.works, 0);
    send(EV_RELEASE, middle_of(koord(30, 31)), BUTTON_LEFT, 0);
    EXPECT_EQ(tool.works, 1);
    EXPECT_EQ(tool.player, world->get_player(0));
    EXPECT_EQ(tool.where, koord3d(30, 31, 0));
    EXPECT_EQ(tool.flags, 0);

    // A position the tool's check refuses is never worked.
    tool.refuse_at = koord3d(31, 31, 0);
    // The count stays at 1 from the click before, so the refused position added nothing.
    click(koord(31, 31));
    EXPECT_EQ(tool.works, 1);
}

TEST_F(interaction_test, AReleaseOverTheBottomStripAppliesNoTool) {
    // The height at the bottom that belongs to the status bar and the text line above it. The loop
    // tries the strip's last row and its first one, the two edges where an off-by-one would show.
    const scr_coord_val strip = (scr_coord_val)(win_get_statusbar_height() + large_font_total_height + 3);
    send(EV_MOVE, middle_of(koord(30, 30)));
    // Needs a valid cursor first: without one, no tool would be applied anyway and the test would
    // prove nothing about the strip.
    ASSERT_NE(cursor(), koord3d::invalid);
    for (scr_coord_val y : {display_get_height() - 1, display_get_height() - strip}) {
        SCOPED_TRACE(y);
        // The start point (200, 100) lies over the map, so it is the place of the release that has
        // to hold the tool back.
        send(EV_RELEASE, scr_coord(200, y), BUTTON_LEFT, 0, scr_coord(200, 100));
    }
    EXPECT_EQ(tool.works, 0);
    send(EV_RELEASE, middle_of(koord(30, 30)), BUTTON_LEFT, 0);
    EXPECT_EQ(tool.works, 1);
}

TEST_F(interaction_test, ViewDragsWithTheRightButtonAndWithTheQueryTool) {
    viewport_t* view = world->get_viewport();
    const koord before = view->get_world_position();
    // Dragging right moves the map right: the view's square moves up the screen's x.
    send(EV_DRAG, scr_coord(10 + 3 * 64, 10), BUTTON_RIGHT, BUTTON_RIGHT, scr_coord(10, 10));
    EXPECT_EQ(view->get_world_position(), koord((sint16)(before.x - 3), (sint16)(before.y + 3)));
    send(EV_RELEASE, scr_coord(10, 10), BUTTON_RIGHT, 0);

    // With the query tool the left button drags the view, and its release applies nothing.
    noting_tool_t query((uint16)((int)tool_t::GENERAL_TOOL | (int)tool_t::TOOL_QUERY));
    world->set_tool(&query, world->get_player(0));
    send(EV_MOVE, middle_of(koord(30, 30)));
    send(EV_DRAG, scr_coord(100, 200 + 2 * 32), BUTTON_LEFT, BUTTON_LEFT, scr_coord(100, 200));
    // The drag of 2 * 32 pixels down adds (-2, -2) to the (-3, +3) from before, which gives (-5,
    // +1) in all.
    EXPECT_EQ(view->get_world_position(), koord((sint16)(before.x - 5), (sint16)(before.y + 1)));
    // The release comes back to the point of the press, so comparing the two points would take
    // this for a click. The dispatcher has to remember that a drag took place.
    send(EV_RELEASE, scr_coord(100, 200), BUTTON_LEFT, 0, scr_coord(100, 200));
    EXPECT_EQ(query.works, 0);
    // The next plain click works again.
    click(koord(30, 30));
    EXPECT_EQ(query.works, 1);
    // The world holds a pointer to the tool, and `query` ends with this test, so the fixture's
    // tool has to be put back first.
    world->set_tool(&tool, world->get_player(0));

    // A negative scroll speed turns the direction round.
    const sint16 saved = env_t::scroll_multi;
    env_t::scroll_multi = 1;
    const koord now = view->get_world_position();
    send(EV_DRAG, scr_coord(10 + 3 * 64, 10), BUTTON_RIGHT, BUTTON_RIGHT, scr_coord(10, 10));
    env_t::scroll_multi = saved;
    // The same 3 * 64 pixels as in the first drag, with the opposite result: (+3, -3) in place of
    // (-3, +3).
    EXPECT_EQ(view->get_world_position(), koord((sint16)(now.x + 3), (sint16)(now.y - 3)));
}

TEST_F(interaction_test, ADragMovesAToolWithMoveEffects) {
    tool.has_move = true;
    send(EV_MOVE, middle_of(koord(30, 30)));
    EXPECT_TRUE(tool.moves.empty()) << "no move without a button";
    send(EV_PRESS, middle_of(koord(30, 30)), BUTTON_LEFT, BUTTON_LEFT);
    send(EV_DRAG, middle_of(koord(31, 30)), BUTTON_LEFT, BUTTON_LEFT, middle_of(koord(30, 30)));
    send(EV_DRAG, middle_of(koord(32, 30)), BUTTON_LEFT, BUTTON_LEFT, middle_of(koord(30, 30)));
    // One call for each tile the drag enters. The tile of the press is not among them, and the
    // release then works at the last tile reached.
    ASSERT_EQ(tool.moves.size(), 2u);
    EXPECT_EQ(tool.moves[0], koord3d(31, 30, 0));
    EXPECT_EQ(tool.moves[1], koord3d(32, 30, 0));
    EXPECT_EQ(tool.move_buttons, 1);
    send(EV_RELEASE, middle_of(koord(32, 30)), BUTTON_LEFT, 0);
    EXPECT_EQ(tool.works, 1);
    EXPECT_EQ(tool.where, koord3d(32, 30, 0));

    // A drag from a tile the tool refuses never starts.
    tool.moves.clear();
    // The refused tile is the one under the cursor when the drag begins; the tile dragged to, (21,
    // 30), is not refused itself.
    tool.refuse_at = koord3d(20, 30, 0);
    send(EV_MOVE, middle_of(koord(20, 30)));
    send(EV_DRAG, middle_of(koord(21, 30)), BUTTON_LEFT, BUTTON_LEFT, middle_of(koord(20, 30)));
    EXPECT_TRUE(tool.moves.empty());
}

// A frame that closes on the press, as message windows do when clicked away.
class press_closed_frame_t : public titled_frame_t {
public:
    bool infowin_event(const event_t* ev) override {
        if (ev->ev_class == EV_PRESS) {
            // The window may be gone after this call, so nothing of it is touched afterwards. The
            // drag and release that follow such a press have no window left to go to, and must
            // still stay away from the tool.
            destroy_win(this);
            return true;
        }
        return titled_frame_t::infowin_event(ev);
    }
};

// A frame holding a list of three rows.
class list_frame_t : public titled_frame_t {
public:
    list_frame_t() : list(gui_scrolled_list_t::listskin) {
        for (const char* row : {"one", "two", "three"})
            list.new_component<gui_scrolled_list_t::const_text_scrollitem_t>(row,
                                                                             color_idx_to_rgb(COL_BLACK));
        // The list begins below the title bar and the window grows by the bar's height, so the
        // list fills the body and a press 4 pixels below the bar hits its first row.
        list.set_pos(scr_coord(0, gui_theme_t::gui_titlebar_height));
        list.set_size(scr_size(60, 40));
        add_component(&list);
        set_windowsize(scr_size(60, 40 + gui_theme_t::gui_titlebar_height));
    }
    gui_scrolled_list_t list;
};

// Runs a table of gestures that begin on a window, each with a fresh window at (100, 100). Both
// tools have move effects, so a press, drag or release that leaks through to the map shows up in a
// counter.
TEST_F(interaction_test, APressOnTheWindowsNeverReachesTheToolNorItsDragAndRelease) {
    tool.has_move = true;
    noting_tool_t bar_tool(uint16(tool_t::GENERAL_TOOL | 90));
    bar_tool.has_move = true;
    bar_tool.icon = 7;
    const scr_size saved_icon = env_t::iconsize;
    // A fixed icon size makes sure that the press point, 10 pixels in and 5 below the title bar,
    // lies inside the toolbar's icon cell. The old value comes back at the end.
    env_t::iconsize = scr_size(32, 32);
    const scr_coord_val title = gui_theme_t::gui_titlebar_height;
    const scr_coord_val gadget = gui_theme_t::gui_gadget_size.w;
    struct gesture_t {
        const char* name;
        std::function<gui_frame_t*()> open; // at (100, 100)
        scr_coord press;
        bool onto_map; // drag and release over the map, else release where pressed
        bool closes;
    };
    // A toolbar window holding one tool; its icon cell lies under the title bar.
    const std::function<gui_frame_t*()> toolbar = [&] {
        auto* bar = new tool_selector_t("Tools", "", 1);
        bar->add_tool_selector(&bar_tool);
        return bar;
    };
    const scr_coord icon(110, (scr_coord_val)(100 + title + 5));
    const std::vector<gesture_t> gestures = {
        {"close gadget", [] { return new titled_frame_t(); }, scr_coord(100 + 4, 105), false, true},
        {"pin gadget", [] { return new titled_frame_t(); }, scr_coord((scr_coord_val)(100 + gadget + 4), 105),
         false, false},
        {"help gadget, released on the map", [] { return new titled_frame_t("station.txt"); },
         scr_coord((scr_coord_val)(100 + 2 * gadget + 4), 105), true, false},
        {"title dragged onto the map", [] { return new titled_frame_t(); }, scr_coord(150, 105), true, false},
        {"empty body", [] { return new titled_frame_t(); }, scr_coord(130, 130), false, false},
        {"window closing on the press", [] { return new press_closed_frame_t(); }, scr_coord(130, 130), false,
         true},
        {"list row dragged onto the map", [] { return new list_frame_t(); },
         scr_coord(110, (scr_coord_val)(100 + title + 4)), true, false},
        {"toolbar icon", toolbar, icon, false, false},
        {"toolbar icon dragged onto the map", toolbar, icon, true, false},
    };
    const scr_coord map = middle_of(koord(30, 30));
    const scr_coord map2 = middle_of(koord(31, 30));
    for (const gesture_t& g : gestures) {
        SCOPED_TRACE(g.name);
        // The toolbar rounds may leave another tool selected, so every round sets its own starting
        // point.
        world->set_tool(&tool, world->get_player(0));
        // The cursor stands on a tile, as after a move over the map.
        send(EV_MOVE, map);
        // A cursor on a real tile gives a leaking release something to work on; without it the
        // zero counts below could come about by accident.
        ASSERT_EQ(cursor(), koord3d(30, 30, 0));
        gui_frame_t* frame = g.open();
        create_win(100, 100, frame, w_info, magic_none);
        send(EV_MOVE, g.press);
        send(EV_PRESS, g.press, BUTTON_LEFT, BUTTON_LEFT);
        if (g.onto_map) {
            // Two drags to different tiles, since a tool with move effects is called when the drag
            // enters a new tile. The events keep the start point inside the window, as a real drag
            // would.
            send(EV_DRAG, map, BUTTON_LEFT, BUTTON_LEFT, g.press);
            send(EV_DRAG, map2, BUTTON_LEFT, BUTTON_LEFT, g.press);
            send(EV_RELEASE, map2, BUTTON_LEFT, 0, g.press);
        } else {
            send(EV_RELEASE, g.press, BUTTON_LEFT, 0, g.press);
        }
        // The test uses the pointer here only for the lookup: for the gestures that close the
        // window it may no longer point to a live frame.
        EXPECT_EQ(win_is_open(frame), !g.closes);
        EXPECT_EQ(tool.works, 0);
        EXPECT_TRUE(tool.moves.empty());
        EXPECT_EQ(bar_tool.works, 0);
        EXPECT_TRUE(bar_tool.moves.empty());
        destroy_all_win(true);
        // The next click on the map works again.
        world->set_tool(&tool, world->get_player(0));
        click(koord(30, 31));
        EXPECT_EQ(tool.works, 1);
        tool.works = 0;
        tool.moves.clear();
    }
    // bar_tool is local to this test and must not stay the world's current tool.
    world->set_tool(&tool, world->get_player(0));
    env_t::iconsize = saved_icon;
}

TEST_F(interaction_test, TheWheelZoomsAroundTheCursorTile) {
    // A tile away from the view's square (30, 30): zooming around the middle of the view would
    // shift it on the screen, zooming around the cursor must not.
    send(EV_MOVE, middle_of(koord(34, 31)));
    const koord3d pos = cursor();
    ASSERT_EQ(pos, koord3d(34, 31, 0));
    const scr_coord at = world->get_viewport()->get_screen_coord(pos);
    const sint16 size = world->get_viewport()->get_cached_img_size();
    send(EV_PRESS, middle_of(koord(34, 31)), BUTTON_WHEEL_DOWN, 0);
    EXPECT_LT(world->get_viewport()->get_cached_img_size(), size);
    // The corner of the tile's image stays where it was while the image shrinks, so the unmoved
    // mouse, which pointed at the centre of the larger image, can end up over a neighbour.
    EXPECT_EQ(world->get_viewport()->get_screen_coord(pos), at);
    // The cursor follows the mouse to the tile now under it, which the next step keeps.
    const koord3d next = cursor();
    const scr_coord next_at = world->get_viewport()->get_screen_coord(next);
    send(EV_PRESS, middle_of(koord(34, 31)), BUTTON_WHEEL_UP, 0);
    EXPECT_EQ(world->get_viewport()->get_cached_img_size(), size);
    EXPECT_EQ(world->get_viewport()->get_screen_coord(next), next_at);

    // Over a window that takes the wheel the view stays.
    auto* frame = new titled_frame_t();
    frame->takes_wheel = true;
    create_win(0, 100, frame, w_info, magic_none);
    // The window covers 60 by 40 pixels from (0, 100), so (20, 120) lies inside it. The count of 1
    // shows the window was asked, the unchanged size that its answer ended the matter.
    send(EV_PRESS, scr_coord(20, 120), BUTTON_WHEEL_DOWN, 0);
    EXPECT_EQ(world->get_viewport()->get_cached_img_size(), size);
    EXPECT_EQ(frame->wheels, 1);
}

TEST_F(interaction_test, DigitsAndArrowsScrollTheView) {
    // The digits follow the number pad, and a corner key is half the sum of its two neighbours:
    // '4' (-1, 1) and '2' (1, 1) add up to (0, 2), so '1' scrolls by (0, 1). The arrows equal 2,
    // 4, 6 and 8.
    struct {
        uint32 key;
        koord by;
    } const cases[] = {
        {'1', {0, 1}},  {'2', {1, 1}},           {KEYCODE_DOWN, {1, 1}}, {'3', {1, 0}},
        {'4', {-1, 1}}, {KEYCODE_LEFT, {-1, 1}}, {'6', {1, -1}},         {KEYCODE_RIGHT, {1, -1}},
        {'7', {-1, 0}}, {'8', {-1, -1}},         {KEYCODE_UP, {-1, -1}}, {'9', {0, -1}}};
    viewport_t* view = world->get_viewport();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Starts with a fine offset other than zero, so the checks below can see that the key
        // resets it.
        view->change_world_position(koord(30, 30), 5, 7);
        // Cleared after placing the view, so that the flag checked below comes from the key alone.
        world->unset_dirty();
        key(c.key);
        EXPECT_EQ(view->get_world_position(), koord(30, 30) + c.by);
        EXPECT_EQ(view->get_x_off(), 0);
        EXPECT_EQ(view->get_y_off(), 0);
        EXPECT_TRUE(world->is_dirty());
    }
}

TEST_F(interaction_test, KeysSelectToolsCloseWindowsAndOpenHelp) {
    noting_tool_t lower, upper, ctrl_h;
    lower.command_key = 'r';
    upper.command_key = 'R';
    ctrl_h.command_key = KEYCODE_BACKSPACE;
    // The capital goes in first: a search that ignored case would find `upper` for 'r'.
    tool_t::char_to_tool.append(&upper);
    tool_t::char_to_tool.append(&lower);
    tool_t::char_to_tool.append(&ctrl_h);
    key('r');
    EXPECT_EQ(world->get_tool(0), &lower);
    key('R');
    EXPECT_EQ(world->get_tool(0), &upper);
    // Ctrl+H arrives as the code of Backspace: with Ctrl it is a key like any other.
    key(KEYCODE_BACKSPACE, MOD_CTRL);
    EXPECT_EQ(world->get_tool(0), &ctrl_h);
    // No window is open yet, so neither of the three keys was taken for one without a tool, which
    // would have opened the key help.
    EXPECT_EQ(win_get_open_count(), 0);

    // A key no tool has opens the key help.
    key('x');
    EXPECT_EQ(world->get_tool(0), &ctrl_h);
    auto* help = dynamic_cast<help_frame_t*>(win_get_top());
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->get_helpfile(), "keys.txt");
    destroy_all_win(true);

    // F1 opens the top window's own help.
    create_win(new titled_frame_t("station.txt"), w_info, magic_none);
    key(KEYCODE_F1);
    help = dynamic_cast<help_frame_t*>(win_get_top());
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->get_helpfile(), "station.txt");
    EXPECT_EQ(win_get_open_count(), 2);

    // Without a window of its own help F1 selects the help dialog tool.
    destroy_all_win(true);
    noting_tool_t help_dialog;
    // The list of dialog tools may be empty or filled here. The test puts its own tool in the
    // first place, which F1 is expected to select, and afterwards restores the entry or empties
    // the list again.
    const bool had_dialogs = !tool_t::dialog_tool.empty();
    tool_t* const first_dialog = had_dialogs ? tool_t::dialog_tool[0] : nullptr;
    if (had_dialogs) {
        tool_t::dialog_tool[0] = &help_dialog;
    } else {
        tool_t::dialog_tool.append(&help_dialog);
    }
    key(KEYCODE_F1);
    EXPECT_EQ(world->get_tool(0), &help_dialog);
    if (had_dialogs) {
        tool_t::dialog_tool[0] = first_dialog;
    } else {
        tool_t::dialog_tool.clear();
    }
    // Puts a known tool back, so the check after Enter can tell whether it stayed.
    world->set_tool(&ctrl_h, world->get_player(0));
    create_win(new titled_frame_t("station.txt"), w_info, magic_none);
    // Opens the help on top of the frame. That makes two windows, one for Escape and one for
    // Delete.
    key(KEYCODE_F1);

    // Escape and Delete close the top window, Backspace all but the pinned ones.
    key(KEYCODE_ESCAPE);
    EXPECT_EQ(win_get_open_count(), 1);
    key(KEYCODE_DELETE);
    EXPECT_EQ(win_get_open_count(), 0);
    create_win(new titled_frame_t(), w_info, magic_none);
    pin_new_window();
    // Without Ctrl the same code closes windows, although ctrl_h is still bound to it. Of the two
    // windows, the pinned one remains.
    key(KEYCODE_BACKSPACE);
    EXPECT_EQ(win_get_open_count(), 1);
    // Enter does nothing, and the tool stays.
    key(KEYCODE_ENTER);
    EXPECT_EQ(win_get_open_count(), 1);
    EXPECT_EQ(world->get_tool(0), &ctrl_h);
    // The tools above are local, so the world must not keep the last of them.
    world->set_tool(&tool, world->get_player(0));
}

// The name comes from the last folder of the path without its closing slash:
// "/usr/share/jorvalund/pak128/" gives "pak128". An empty path still gives a usable file name.
TEST(interaction_names, TheQuitAutosaveNamesOnlyThePakFolder) {
    struct {
        const char* pak;
        const char* name;
    } const cases[] = {{"pak/", "autosave-pak.sve"},
                       {"demo/", "autosave-demo.sve"},
                       {"/usr/share/jorvalund/pak128/", "autosave-pak128.sve"},
                       {"", "autosave-.sve"}};
    for (const auto& c : cases) EXPECT_EQ(interaction_t::quit_autosave_name(c.pak), c.name) << c.pak;
}

// The quit's saves go to a user folder of their own.
class interaction_quit_test : public interaction_test {
protected:
    std::string folder;
    std::string saved_user_dir;
    std::string saved_pak;
    char saved_program_dir[sizeof(env_t::program_dir)];
    // These copies are made when the fixture is constructed, before SetUp or a test can change the
    // settings.
    const bool saved_reload = env_t::reload_and_save_on_quit;
    const bool saved_server_save = env_t::server_save_game_on_quit;
    const uint16 saved_server = env_t::server;
    const bool saved_network = env_t::networkmode;

    void SetUp() override {
        interaction_test::SetUp();
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        folder = ::testing::TempDir() + "jor_quit_" + std::to_string(getpid()) + "/";
        std::filesystem::create_directories(folder + "user");
        std::filesystem::create_directories(folder + "program");
        // The pointer may be null, which a std::string cannot be built from; an empty string
        // stands for that case until TearDown.
        saved_user_dir = env_t::user_dir ? env_t::user_dir : "";
        user = folder + "user/";
        // user_dir is a bare pointer into the member `user`, so that string must not change or go
        // away while the pointer is in use.
        env_t::user_dir = user.c_str();
        memcpy(saved_program_dir, env_t::program_dir, sizeof(saved_program_dir));
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%sprogram/", folder.c_str());
        saved_pak = env_t::objfilename;
        env_t::objfilename = "demo/";
        getcwd(cwd, sizeof(cwd));
    }
    void TearDown() override {
        // A quit can change the working directory to the program folder below `folder`; the old
        // one has to be back before that folder is removed.
        chdir(cwd);
        env_t::reload_and_save_on_quit = saved_reload;
        env_t::server_save_game_on_quit = saved_server_save;
        env_t::server = saved_server;
        env_t::networkmode = saved_network;
        env_t::objfilename = saved_pak;
        memcpy(env_t::program_dir, saved_program_dir, sizeof(saved_program_dir));
        // The saved text moves to a static string because user_dir goes on pointing at it after
        // this fixture is destroyed.
        kept = saved_user_dir;
        env_t::user_dir = kept.empty() ? nullptr : kept.c_str();
        std::filesystem::remove_all(folder);
        interaction_test::TearDown();
    }
    bool quit() { return send(EV_SYSTEM, scr_coord(0, 0), SYSCODE_QUIT); }
    bool exists(const std::string& name) const { return std::filesystem::exists(folder + "user/" + name); }

    std::string user;
    static inline std::string kept;
    char cwd[4096] = {};
};

TEST_F(interaction_quit_test, AGameQuitWritesTheAutosaveAndClosesAllWindows) {
    env_t::reload_and_save_on_quit = true;
    pin_new_window();
    EXPECT_TRUE(quit());
    EXPECT_TRUE(env_t::quit_jorvalund);
    EXPECT_TRUE(exists("autosave-demo.sve"));
    // The quit closes pinned windows too, unlike Backspace.
    EXPECT_EQ(win_get_open_count(), 0);
    EXPECT_FALSE(env_t::restore_UI);

    // Without the setting, and in a network game, nothing is written.
    std::filesystem::remove(folder + "user/autosave-demo.sve");
    env_t::reload_and_save_on_quit = false;
    EXPECT_TRUE(quit());
    env_t::reload_and_save_on_quit = true;
    env_t::networkmode = true;
    // The setting is on again here, so it is the network mode alone that holds the autosave back.
    EXPECT_TRUE(quit());
    env_t::networkmode = false;
    EXPECT_FALSE(exists("autosave-demo.sve"));
}

TEST_F(interaction_quit_test, AServerWritesItsFilesOnceAndForgetsThePasswords) {
    env_t::server = 13353;
    env_t::server_save_game_on_quit = true;
    // A reference into the player, so setting one byte gives him a hash that no longer counts as
    // empty.
    pwd_hash_t& hash = world->get_player(0)->access_password_hash();
    hash.hash[3] = 0x5A;
    EXPECT_TRUE(quit());
    // The first quit clears the setting, and that is what makes the second one below write
    // nothing.
    EXPECT_FALSE(env_t::server_save_game_on_quit);
    ASSERT_TRUE(exists("server13353-pwdhash.sve"));
    ASSERT_TRUE(exists("server13353-restore.sve"));
    EXPECT_TRUE(world->get_player(0)->get_password_hash().empty());
    EXPECT_FALSE(exists("autosave-demo.sve"));
    // The hashes went to their own file.
    loadsave_t file;
    ASSERT_TRUE(file.rd_open((folder + "user/server13353-pwdhash.sve").c_str()));
    // The file is open for reading, so this call loads the hashes into the players; the byte comes
    // back although the quit had emptied the hash in memory.
    world->rdwr_player_password_hashes(&file);
    file.close();
    EXPECT_EQ(world->get_player(0)->get_password_hash().hash[3], 0x5A);
    // The program's files are looked for from the program folder again.
    char now[4096];
    ASSERT_NE(getcwd(now, sizeof(now)), nullptr);
    // getcwd returns a path with symbolic links resolved, while the temporary folder may be
    // reached through one, so the expected path is resolved as well.
    EXPECT_EQ(std::filesystem::path(now), std::filesystem::canonical(folder + "program"));

    // The second quit writes nothing.
    std::filesystem::remove(folder + "user/server13353-pwdhash.sve");
    std::filesystem::remove(folder + "user/server13353-restore.sve");
    EXPECT_TRUE(quit());
    EXPECT_FALSE(exists("server13353-pwdhash.sve"));
    EXPECT_FALSE(exists("server13353-restore.sve"));
}

} // namespace
