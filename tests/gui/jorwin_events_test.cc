// Window events on an off-screen frame: topping, rolling up, gadgets, resizing by the corner,
// moving with snapping and its limits, and the keyboard going to the top window.
#include <gtest/gtest.h>

#include "dataobj/environment.h"
#include "display/text.h"
#include "gui/gui_frame.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "gui_test_kit.h"

namespace {

struct counting_t : gui_frame_t {
    int presses = 0, keys = 0, releases = 0;
    explicit counting_t(resize_modes mode = no_resize) : gui_frame_t("w") { set_resizemode(mode); }
    bool infowin_event(const event_t* ev) override {
        if (ev->ev_class == EV_PRESS) presses++;
        if (ev->ev_class == EV_RELEASE) releases++;
        if (ev->ev_class == EV_KEYBOARD) keys++;
        if (ev->ev_class == EV_PRESS || ev->ev_class == EV_KEYBOARD) return true;
        return gui_frame_t::infowin_event(ev);
    }
};

class window_events_test : public ::testing::Test {
protected:
    static constexpr int W = 640, H = 480;
    std::string font;
    sint16 saved_snap = env_t::window_snap_distance;
    bool saved_right = env_t::window_buttons_right;
    scr_coord_val t = 16;
    void SetUp() override {
        font = gui_kit::start_screen(W, H, "events");
        gui_theme_t::init_gui_defaults();
        t = gui_theme_t::gui_titlebar_height;
        env_t::window_buttons_right = false;
        env_t::window_snap_distance = 10;
        win_set_world(nullptr);
    }
    void TearDown() override {
        env_t::window_snap_distance = saved_snap;
        env_t::window_buttons_right = saved_right;
        gui_kit::stop_screen(font);
    }
    counting_t* open(int x, int y, gui_frame_t::resize_modes mode = gui_frame_t::no_resize) {
        auto* f = new counting_t(mode);
        create_win(x, y, f, w_info, magic_none);
        return f;
    }
};

TEST_F(window_events_test, a_click_tops_a_background_window_and_reaches_its_content) {
    counting_t* back = open(100, 100);
    counting_t* front = open(400, 100);
    gui_kit::script_t s;
    EXPECT_EQ(s.press(150, 150).run(), std::vector<bool>{true});
    EXPECT_TRUE(win_is_top(back));
    EXPECT_EQ(back->presses, 1);
    EXPECT_EQ(front->presses, 0);
}

TEST_F(window_events_test, right_click_rolls_up_and_clicks_below_fall_through) {
    counting_t* under = open(100, 100);
    counting_t* over = open(100, 100);
    gui_kit::script_t s;
    s.press(150, 100 + 5, BUTTON_RIGHT).run();
    EXPECT_TRUE(win_get_record(over)->rollup);
    s.press(150, 150).run();
    EXPECT_EQ(under->presses, 1);
    EXPECT_EQ(over->presses, 0);
    EXPECT_TRUE(win_is_top(under));
    // A keyboard event with only a rolled-up window on top is not used.
    top_win(over, true);
    EXPECT_EQ(s.key('a').run(), std::vector<bool>{false});
    EXPECT_EQ(over->keys, 0);
}

TEST_F(window_events_test, gadgets_act_on_release_over_themselves) {
    counting_t* w = open(100, 100);
    const int close_x = 100 + 4, pin_x = 100 + gui_theme_t::gui_gadget_size.w + 4;
    gui_kit::script_t s;
    s.press(close_x, 105).run();
    EXPECT_EQ(win_get_record(w)->gadget_state, 1u << SKIN_GADGET_CLOSE);
    s.release(close_x + 200, 105).run(); // released elsewhere: only the pressed look goes
    ASSERT_TRUE(win_is_open(w));
    EXPECT_EQ(win_get_record(w)->gadget_state, 0u);
    s.press(pin_x, 105).release(pin_x, 106).run();
    EXPECT_TRUE(win_get_record(w)->sticky);
    destroy_all_win(false);
    EXPECT_TRUE(win_is_open(w));
    s.press(close_x, 105).release(close_x, 105).run();
    EXPECT_FALSE(win_is_open(w));
    const jorwin_gadget_flags_t title_only;
    EXPECT_EQ(decode_gadget_boxes(&title_only, 0, 5), SKIN_GADGET_COUNT);
}

TEST_F(window_events_test, the_corner_resizes_only_resizable_windows) {
    counting_t* fixed = open(100, 100);
    counting_t* sizable = open(300, 100, gui_frame_t::diagonal_resize);
    gui_kit::script_t s;
    s.press(100 + 200 - 3, 100 + 100 - 3).run();
    EXPECT_EQ(fixed->presses, 1);
    EXPECT_EQ(fixed->get_windowsize(), scr_size(200, 100));
    s.press(300 + 200 - 3, 100 + 100 - 3).drag_to(300 + 200 - 3 + 30, 100 + 100 - 3 + 20).run();
    EXPECT_EQ(s.release(300 + 230, 220).run(), std::vector<bool>{true}); // ends the resize
    EXPECT_EQ(sizable->presses, 0);
    EXPECT_EQ(sizable->get_windowsize(), scr_size(230, 120));
}

TEST_F(window_events_test, a_title_drag_snaps_to_the_neighbour_and_stays_on_screen) {
    open(100, 200);
    counting_t* moving = open(400, 200);
    struct case_t {
        int dx, dy;
        scr_coord expected;
    } const cases[] = {
        {-93, 0, {300, 200}},       // 7 right of the neighbour's right edge: onto it
        {-1000, 0, {8 - 200, 200}}, // 8 pixels stay visible on the left
        {0, 1000, {400, 0}},        // above the status bar and ticker height (y below)
    };
    for (const case_t& c : cases) {
        win_set_pos(moving, 400, 200);
        gui_kit::script_t s;
        s.press(450, 205).drag_to(450 + c.dx, 205 + c.dy).release(450 + c.dx, 205 + c.dy).run();
        scr_coord want = c.expected;
        if (c.dy) want.y = H - t - win_get_statusbar_height() - (large_font_total_height + 3);
        EXPECT_EQ(win_get_pos(moving), want) << c.dx << "," << c.dy;
    }
}

TEST_F(window_events_test, a_rolled_up_neighbour_is_snapped_to_by_its_title_bar) {
    counting_t* rolled = open(100, 100);
    counting_t* moving = open(400, 300);
    gui_kit::script_t s;
    s.press(150, 100 + 5, BUTTON_RIGHT).release(150, 100 + 5, BUTTON_RIGHT).run();
    ASSERT_TRUE(win_get_record(rolled)->rollup);
    top_win(moving, false);
    // Dropped 5 below the rolled-up title bar, the window's top meets the title's bottom.
    const int to_x = 150, to_y = 100 + t + 5;
    s.press(450, 305)
        .drag_to(450 + to_x - 400, 305 + to_y - 300)
        .release(450 + to_x - 400, 305 + to_y - 300)
        .run();
    EXPECT_EQ(win_get_pos(moving), scr_coord(to_x, 100 + t));
}

// The status bar strip swallows pointer events whether a world is shown or not, even where a
// window reaches into it; the row above it still belongs to the window.
TEST_F(window_events_test, the_status_bar_strip_swallows_events_without_a_world) {
    counting_t* low = open(100, 100);
    win_set_pos(low, 100, H - 50);
    const int top = H - win_get_statusbar_height();
    struct case_t {
        const char* what;
        int y;
        int presses;
    } const cases[] = {
        {"last row above the bar", top, 1},
        {"first row of the bar", top + 1, 0},
        {"bottom row of the screen", H - 1, 0},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        low->presses = 0;
        gui_kit::script_t s;
        EXPECT_EQ(s.press(150, c.y).run(), std::vector<bool>{true});
        EXPECT_EQ(low->presses, c.presses);
    }
    destroy_all_win(true);
    gui_kit::script_t s;
    EXPECT_EQ(s.press(150, H - 1).release(150, H - 1).run(), (std::vector<bool>{true, true}));
    EXPECT_EQ(s.press(150, top).run(), std::vector<bool>{false});
}

TEST_F(window_events_test, automatic_places_follow_the_mouse_or_stack_at_the_left) {
    const scr_coord_val menu = env_t::iconsize.h;
    struct case_t {
        wintype type;
        scr_coord mouse;
        scr_coord expected;
    } const cases[] = {
        {w_info, {320, 300}, {320 - 100, 300 - 100 - menu}}, // centred above the mouse
        {w_info, {630, 10}, {W - 200, menu}},                // kept on the screen, below the menu bar
        {w_no_overlap, {320, 300}, {0, menu}},
        {w_no_overlap, {320, 300}, {0, menu + 100}}, // below the other one at the left edge
    };
    for (const case_t& c : cases) {
        sys_event.mx = c.mouse.x;
        sys_event.my = c.mouse.y;
        auto* f = new counting_t();
        create_win(f, c.type, magic_none);
        EXPECT_EQ(win_get_pos(f), c.expected) << c.type << " " << c.mouse.x;
    }
    gui_frame_t* top = win_get_top();
    EXPECT_TRUE(win_set_magic(top, magic_jump));
    EXPECT_FALSE(win_set_magic(top, magic_none));
    EXPECT_EQ(win_get_magic(magic_jump), top);
}

// Closes itself when it comes to the top.
struct shy_t : counting_t {
    bool infowin_event(const event_t* ev) override {
        if (ev->ev_class == EV_WINDOW && ev->ev_code == WINCODE_TOP) destroy_win(this);
        return counting_t::infowin_event(ev);
    }
};

TEST_F(window_events_test, an_event_for_a_window_closed_by_it_is_dropped) {
    auto* shy = new shy_t();
    create_win(100, 100, shy, w_info, magic_none);
    open(400, 100);
    gui_kit::script_t s;
    EXPECT_EQ(s.press(150, 150).run(), std::vector<bool>{true});
    EXPECT_FALSE(win_is_open(shy)); // gone after the event, which its content never saw
    EXPECT_EQ(win_get_open_count(), 1);
}

TEST_F(window_events_test, a_remembered_position_off_the_screen_is_put_back_on_it) {
    const bool saved = env_t::remember_window_positions;
    env_t::remember_window_positions = true;
    auto* w = new counting_t();
    create_win(100, 100, w, w_info, magic_reliefmap);
    win_set_pos(w, 5000, 4000); // as left by a larger screen
    destroy_win(w);
    auto* again = new counting_t();
    create_win(again, w_info, magic_reliefmap);
    EXPECT_EQ(win_get_pos(again), scr_coord(W - 200, H - win_get_statusbar_height() - 100));
    env_t::remember_window_positions = saved;
}

// Redraws the screen inside its own click, as a save's interrupt check does, then closes every
// window and reads itself once more before its event ends.
struct redrawing_t : counting_t {
    int after = 0;
    bool infowin_event(const event_t* ev) override {
        if (ev->ev_class == EV_PRESS) {
            display_all_win();
            destroy_all_win(true);
            after = presses + 1; // a read of this window after the closing
        }
        return counting_t::infowin_event(ev);
    }
};

TEST_F(window_events_test, a_window_closed_after_a_redraw_inside_its_event_outlives_the_event) {
    auto* w = new redrawing_t();
    create_win(100, 100, w, w_info, magic_none);
    gui_kit::script_t s;
    EXPECT_EQ(s.press(150, 150).run(), std::vector<bool>{true});
    EXPECT_EQ(win_get_open_count(), 0);
}

} // namespace
