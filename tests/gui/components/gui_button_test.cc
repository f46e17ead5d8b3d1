// Buttons: sizes by type, the event table of presses, releases, repeats and keys for every
// kind of button, state and automatic modes, and the focus frame's pixels.
#include "gui/components/gui_button.h"

#include <gtest/gtest.h>
#include <vector>

#include "display/colors.h"
#include "display/text.h"
#include "gui/gui_theme.h"
#include "../gui_test_kit.h"
#include "jorevent.h"

namespace {

// Synthetic events are fed straight to a button_t, and after them the tests compare three things:
// whether the event was used, what the listener received and whether the button is pressed. The
// fixture starts an off-screen display and the default theme, and its make() attaches this
// recorder to a button of known size. The recorder keeps plain values and map positions in
// separate lists, so a position button adds nothing to values. The size tests compute their
// expectations from the theme's measures and the test font's fixed advance, and the last test
// reads pixels back from the frame.
struct recorder_t : action_listener_t {
    std::vector<long> values;
    std::vector<koord> targets;
    bool action_triggered(gui_action_creator_t* c, value_t v) override {
        button_t* b = static_cast<button_t*>(c);
        // The mask strips flags such as flexible before the comparison. The kind has to be known
        // first because a position button passes a pointer in v.p where the others pass a number
        // in v.i.
        if ((b->get_type() & button_t::TYPE_MASK) == button_t::posbutton) {
            // The position itself is copied, so the list does not depend on how long the pointer
            // stays valid.
            targets.push_back(*static_cast<const koord*>(v.p));
        } else {
            values.push_back(v.i);
        }
        return true;
    }
};

// A mouse event in the button's coordinates: pointer at (x, y), press started at (px, py).
event_t mouse(uint32 cls, int x, int y, int px, int py, sint32 held) {
    event_t ev(cls);
    ev.ev_code = BUTTON_LEFT;
    ev.mx = x;
    ev.my = y;
    // cx and cy keep the point where the press began while mx and my follow the pointer; a release
    // is judged by both. Pointer at (5, 5) with a press begun at (60, 5) does not count as a
    // click.
    ev.cx = px;
    ev.cy = py;
    // The mask of buttons still held: BUTTON_LEFT during press, drag and repeat, 0 on release.
    // ev_code names the left button in either case.
    ev.button_state = held;
    return ev;
}

event_t key(uint32 code) {
    event_t ev(EV_KEYBOARD);
    ev.ev_code = code;
    return ev;
}

class gui_button_test : public ::testing::Test {
protected:
    std::string font;
    recorder_t rec;
    void SetUp() override {
        // The returned string must be kept until TearDown, which hands it back to stop_screen.
        font = gui_kit::start_screen(200, 100, "button");
        gui_theme_t::init_gui_defaults();
    }
    void TearDown() override { gui_kit::stop_screen(font); }
    void make(button_t& b, button_t::type t, const char* text = "OK") {
        b.init(t, text, scr_coord(0, 0));
        // The size is set after init because init derives one from type and text. At 40 x 14 from
        // the origin, x values of 2, 5 and 6 in the tests hit the button, while 50, 60 and 80 miss
        // it.
        b.set_size(scr_size(40, 14));
        b.add_listener(&rec);
    }
};

TEST_F(gui_button_test, sizes_follow_the_type_and_the_text) {
    button_t b;
    EXPECT_EQ(b.get_type(), button_t::box);
    EXPECT_EQ(b.get_size().w, gui_theme_t::gui_button_size.w);
    EXPECT_TRUE(b.is_focusable());

    // A checkbox line is as high as the taller of the box and the font, so the expectation holds
    // whichever is larger.
    const scr_coord_val line =
        std::max<scr_coord_val>(gui_theme_t::gui_checkbox_size.h, large_font_total_height);
    b.init(button_t::square_state, "Hello");
    const scr_coord_val with_text =
        gui_theme_t::gui_checkbox_size.w + gui_theme_t::gui_hspace + 5 * gui_kit::GLYPH_ADVANCE;
    EXPECT_EQ(b.get_size(), scr_size(with_text, line));
    EXPECT_EQ(b.get_min_size(), b.get_size());
    b.set_text(""); // an empty text keeps the size
    EXPECT_EQ(b.get_size(), scr_size(with_text, line));
    EXPECT_EQ(b.get_max_size(), b.get_min_size());

    b.init(button_t::type(button_t::box | button_t::flexible), "A very long button text");
    // The text has 23 characters, and a flexible box adds one horizontal space on either side of
    // it.
    EXPECT_EQ(b.get_min_size().w, 23 * gui_kit::GLYPH_ADVANCE + 2 * gui_theme_t::gui_hspace);
    EXPECT_EQ(b.get_max_size().w, scr_size::inf.w);

    b.init(button_t::repeatarrowright, nullptr);
    EXPECT_EQ(b.get_size(), gui_theme_t::gui_arrow_right_size);
    EXPECT_FALSE(b.is_focusable());
    b.init(button_t::posbutton, nullptr);
    EXPECT_EQ(b.get_size(), gui_theme_t::gui_pos_button_size);
    b.init(button_t::type(0), nullptr, scr_coord(0, 0), scr_size(0, 0));
    EXPECT_EQ(b.get_min_size(), scr_size(0, 0));
}

TEST_F(gui_button_test, event_table_per_kind) {
    struct step_t {
        event_t ev;
        bool used;
        size_t calls; // listener calls so far
        bool pressed; // afterwards
    };
    struct case_t {
        const char* name;
        button_t::type type;
        std::vector<step_t> steps;
        std::vector<long> values;
    };
    const sint32 L = BUTTON_LEFT;
    // The pressed column means different things by kind. On a box it follows the mouse: a drag
    // outside leaves it set, and the release there clears it without a call. On an automatic
    // button it is the toggled state, so the press leaves it false and the two releases turn it on
    // and off again. A held repeat arrow reports 1 for each repeat and 0 for the release, hence
    // {1, 1, 0}.
    const std::vector<case_t> cases = {
        {"click inside",
         button_t::roundbox,
         {{mouse(EV_PRESS, 5, 5, 5, 5, L), true, 0, true},
          {mouse(EV_RELEASE, 6, 5, 5, 5, 0), true, 1, false}},
         {0}},
        {"press inside, release outside",
         button_t::box,
         {{mouse(EV_PRESS, 5, 5, 5, 5, L), true, 0, true},
          {mouse(EV_DRAG, 50, 5, 5, 5, L), false, 0, true},
          {mouse(EV_RELEASE, 50, 5, 5, 5, 0), false, 0, false}},
         {}},
        {"press outside, release inside",
         button_t::box,
         {{mouse(EV_PRESS, 60, 5, 60, 5, L), false, 0, false},
          {mouse(EV_RELEASE, 5, 5, 60, 5, 0), false, 0, false}},
         {}},
        {"repeat arrow held",
         button_t::repeatarrowleft,
         {{mouse(EV_PRESS, 2, 2, 2, 2, L), true, 0, true},
          {mouse(EV_REPEAT, 2, 2, 2, 2, L), true, 1, true},
          {mouse(EV_REPEAT, 2, 2, 2, 2, L), true, 2, true},
          {mouse(EV_RELEASE, 2, 2, 2, 2, 0), true, 3, false}},
         {1, 1, 0}},
        {"plain arrow does not repeat",
         button_t::arrowup,
         {{mouse(EV_REPEAT, 2, 2, 2, 2, L), true, 0, true},
          {mouse(EV_RELEASE, 2, 2, 2, 2, 0), true, 1, false}},
         {0}},
        {"automatic toggles on release",
         button_t::square_automatic,
         {{mouse(EV_PRESS, 2, 2, 2, 2, L), true, 0, false},
          {mouse(EV_RELEASE, 2, 2, 2, 2, 0), true, 1, true},
          {mouse(EV_RELEASE, 2, 2, 2, 2, 0), true, 2, false}},
         {0, 0}},
        {"state button keeps its look outside",
         button_t::square_state,
         {{mouse(EV_MOVE, 80, 2, 80, 2, 0), false, 0, false},
          {mouse(EV_RELEASE, 2, 2, 2, 2, 0), true, 1, false}},
         {0}},
        {"space calls without toggling",
         button_t::square_automatic,
         {{key(' '), true, 1, false}, {key('a'), false, 1, false}},
         {0}},
        {"resize is not used", button_t::box, {{event_t(EV_WINDOW_RESIZE), false, 0, false}}, {}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder belongs to the fixture and outlives the button of one case, so its values
        // are emptied before the next.
        rec.values.clear();
        button_t b;
        make(b, c.type);
        for (const step_t& s : c.steps) {
            EXPECT_EQ(b.infowin_event(&s.ev), s.used);
            // The count is cumulative and compared after each step, which pins the very event that
            // made the call, not just the total.
            EXPECT_EQ(rec.values.size(), s.calls);
            EXPECT_EQ(b.pressed, s.pressed);
        }
        EXPECT_EQ(rec.values, c.values);
    }
}

TEST_F(gui_button_test, disabled_button_takes_nothing_and_space_needs_the_focus) {
    button_t b;
    make(b, button_t::box);
    b.disable();
    // Both events lie well inside the button, so nothing but the disabled state can explain their
    // being refused.
    const event_t press = mouse(EV_PRESS, 5, 5, 5, 5, BUTTON_LEFT);
    const event_t release = mouse(EV_RELEASE, 5, 5, 5, 5, 0);
    EXPECT_FALSE(b.infowin_event(&press));
    EXPECT_FALSE(b.infowin_event(&release));
    const event_t space = key(' ');
    EXPECT_FALSE(b.infowin_event(&space)); // not focusable while disabled
    EXPECT_TRUE(rec.values.empty());
    EXPECT_FALSE(b.pressed);

    button_t arrow;
    make(arrow, button_t::arrowleft);
    EXPECT_FALSE(arrow.infowin_event(&space)); // arrows never take the focus
}

TEST_F(gui_button_test, position_button_reports_its_target) {
    button_t b;
    make(b, button_t::posbutton, nullptr);
    b.set_targetpos(koord(12, -3));
    // No press event comes first: the press point carried by the release, (2, 2), lies inside the
    // button, and that is enough for a click.
    const event_t release = mouse(EV_RELEASE, 2, 2, 2, 2, 0);
    EXPECT_TRUE(b.infowin_event(&release));
    ASSERT_EQ(rec.targets.size(), 1u);
    EXPECT_EQ(rec.targets[0], koord(12, -3));
    EXPECT_EQ(b.get_text(), nullptr);
    // Leaving with the pointer releases a non-state button.
    b.pressed = true;
    EXPECT_FALSE(b.getroffen(100, 100));
    EXPECT_FALSE(b.pressed);
}

TEST_F(gui_button_test, focus_frame_has_open_corners) {
    // The rectangle covers x 10 to 29 and y 10 to 17. The frame runs one pixel outside it, on rows
    // 9 and 18 and columns 9 and 30, and leaves the points where these meet undrawn.
    button_t::draw_focus_rect(scr_rect(10, 10, 20, 8));
    const PIXVAL c = color_idx_to_rgb(215);
    EXPECT_EQ(gui_kit::frame_pixel(10, 9), c); // top line starts one in
    EXPECT_EQ(gui_kit::frame_pixel(29, 9), c);
    EXPECT_NE(gui_kit::frame_pixel(9, 9), c); // corner open
    EXPECT_NE(gui_kit::frame_pixel(30, 9), c);
    EXPECT_EQ(gui_kit::frame_pixel(10, 18), c); // bottom
    EXPECT_EQ(gui_kit::frame_pixel(9, 10), c);  // left
    EXPECT_EQ(gui_kit::frame_pixel(30, 17), c); // right
    EXPECT_NE(gui_kit::frame_pixel(30, 18), c);
}

} // namespace
