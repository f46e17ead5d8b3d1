// Combo box: arrows and keys with and without wrapping, the empty field without a selection,
// opening below or above by the room, and one report per choice made in the open list.
#include "gui/components/gui_combobox.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "display/text.h"
#include "gui/gui_theme.h"
#include "../gui_test_kit.h"
#include "jorevent.h"

namespace {

struct recorder_t : action_listener_t {
    std::vector<long> values;
    bool action_triggered(gui_action_creator_t*, value_t v) override {
        values.push_back(v.i);
        return true;
    }
};

event_t key(uint32 code) {
    event_t ev(EV_KEYBOARD);
    ev.ev_code = code;
    return ev;
}

// A left-button event in the combo box's coordinates, pressed where it is.
event_t click(uint32 cls, int x, int y) {
    event_t ev(cls);
    ev.ev_code = BUTTON_LEFT;
    ev.mx = ev.cx = x;
    ev.my = ev.cy = y;
    ev.button_state = cls == EV_RELEASE ? 0 : BUTTON_LEFT;
    return ev;
}

class gui_combobox_test : public ::testing::Test {
protected:
    static constexpr int H = 300;
    std::string font;
    recorder_t rec;
    std::vector<std::string> names;
    void SetUp() override {
        font = gui_kit::start_screen(200, H, "combobox");
        gui_theme_t::init_gui_defaults();
        for (int i = 0; i < 20; i++) names.push_back("Item " + std::to_string(i));
    }
    void TearDown() override { gui_kit::stop_screen(font); }
    void fill(gui_combobox_t& c, int n) {
        for (int i = 0; i < n; i++) {
            // White, so that the rows show in the frame.
            c.new_component<gui_scrolled_list_t::const_text_scrollitem_t>(names[i].c_str(), (PIXVAL)0xFFFF);
        }
        c.set_size(scr_size(150, gui_theme_t::gui_edit_size.h));
        c.add_listener(&rec);
    }
    bool send(gui_combobox_t& c, const event_t& ev) { return c.infowin_event(&ev); }
    // Clicks (press and release) at x, y of the box.
    bool click_at(gui_combobox_t& c, int x, int y) {
        send(c, click(EV_PRESS, x, y));
        return send(c, click(EV_RELEASE, x, y));
    }
    // The middle of row i of the open list, in the box's coordinates.
    scr_coord row(gui_combobox_t& c, int i) {
        gui_component_t* item = c.get_element(i);
        return scr_coord(20, item->get_pos().y + item->get_size().h / 2 + (opened_list_y(c)));
    }
    // The list's top in the box's coordinates: below the field or above the box.
    int opened_list_y(gui_combobox_t& c) { return list_top - c.get_pos().y; }
    int list_top = 0;
    // Lit pixels in the rows from y0 up to y1 (exclusive).
    static int lit(int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; y++) {
            for (int x = 0; x < 200; x++) n += gui_kit::frame_pixel(x, y) != 0;
        }
        return n;
    }
};

TEST_F(gui_combobox_test, arrows_and_keys_step_with_and_without_wrapping) {
    gui_combobox_t c;
    fill(c, 3);
    c.set_selection(0);
    EXPECT_STREQ(c.get_text(), "Item 0");
    const int y = c.get_size().h / 2;
    const int right = c.get_size().w - 2;
    EXPECT_TRUE(click_at(c, 1, y)); // previous from the first wraps to the last
    EXPECT_EQ(c.get_selection(), 2);
    EXPECT_STREQ(c.get_text(), "Item 2");
    EXPECT_TRUE(click_at(c, right, y));
    EXPECT_EQ(c.get_selection(), 0);
    c.set_wrapping(false);
    EXPECT_TRUE(click_at(c, 1, y)); // stays on the first and still reports
    EXPECT_EQ(c.get_selection(), 0);
    EXPECT_TRUE(send(c, key(KEYCODE_DOWN)));
    EXPECT_TRUE(send(c, key(KEYCODE_DOWN)));
    EXPECT_TRUE(send(c, key(KEYCODE_DOWN)));
    EXPECT_EQ(c.get_selection(), 2);
    EXPECT_TRUE(send(c, key(KEYCODE_UP)));
    EXPECT_EQ(rec.values, (std::vector<long>{2, 0, 0, 1, 2, 2, 1}));
    EXPECT_FALSE(c.is_dropped()); // the arrows never open the list
}

TEST_F(gui_combobox_test, without_a_selection_the_field_is_empty_and_takes_no_typing) {
    gui_combobox_t c;
    fill(c, 3);
    EXPECT_EQ(c.get_selection(), -1);
    EXPECT_STREQ(c.get_text(), "");
    send(c, key('a'));
    EXPECT_STREQ(c.get_text(), "");
    // A selected plain item keeps its text: typing is not handled.
    c.set_selection(1);
    EXPECT_FALSE(send(c, key('a')));
    EXPECT_STREQ(c.get_text(), "Item 1");
}

TEST_F(gui_combobox_test, opens_below_or_above_where_there_is_more_room) {
    gui_combobox_t low;
    fill(low, 20);
    low.set_max_size(scr_size(150, 200));
    low.set_pos(scr_coord(10, 250));
    low.draw(scr_coord(0, 0));
    EXPECT_TRUE(click_at(low, 20, 3));
    ASSERT_TRUE(low.is_dropped());
    EXPECT_GT(low.get_size().h, low.get_min_size().h);
    // The list ends above the box.
    const scr_coord_val list_h =
        low.get_size().h - (gui_theme_t::gui_vspace + gui_theme_t::gui_edit_size.h) / 2;
    EXPECT_GT(list_h, 0);
    low.close_box();
    EXPECT_FALSE(low.is_dropped());
    EXPECT_EQ(low.get_size(), scr_size(150, gui_theme_t::gui_edit_size.h));

    gui_combobox_t high;
    fill(high, 20);
    high.set_max_size(scr_size(150, 200));
    high.set_pos(scr_coord(10, 20));
    high.draw(scr_coord(0, 0));
    EXPECT_TRUE(click_at(high, 20, 3));
    ASSERT_TRUE(high.is_dropped());

    // Where the lists were drawn: the high one's rows below its box, the low one's above.
    std::fill(fake_platform_t::buffer.begin(), fake_platform_t::buffer.end(), 0);
    high.draw(scr_coord(0, 0));
    const int field_h = gui_theme_t::gui_edit_size.h;
    EXPECT_GT(lit(20 + field_h, 20 + field_h + 100), 0);
    EXPECT_TRUE(click_at(low, 20, 3));
    std::fill(fake_platform_t::buffer.begin(), fake_platform_t::buffer.end(), 0);
    low.draw(scr_coord(0, 0));
    EXPECT_GT(lit(150, 250), 0);
    EXPECT_EQ(lit(250 + field_h, H), 0);
}

TEST_F(gui_combobox_test, a_choice_in_the_open_list_is_reported_once) {
    gui_combobox_t c;
    fill(c, 5);
    c.set_pos(scr_coord(0, 10));
    c.set_selection(1);
    c.draw(scr_coord(0, 0));
    ASSERT_TRUE(click_at(c, 20, 3));
    ASSERT_TRUE(c.is_dropped());
    list_top =
        10 + gui_theme_t::gui_edit_size.h - gui_theme_t::gui_vspace / 2; // opened below: under the field
    // Clicking the selected item keeps the list open and reports nothing.
    const scr_coord same = row(c, 1);
    EXPECT_TRUE(click_at(c, same.x, same.y));
    EXPECT_TRUE(c.is_dropped());
    EXPECT_TRUE(rec.values.empty());
    // Another item: chosen, the list closes, one report.
    const scr_coord other = row(c, 3);
    EXPECT_TRUE(click_at(c, other.x, other.y));
    EXPECT_FALSE(c.is_dropped());
    EXPECT_EQ(c.get_selection(), 3);
    EXPECT_STREQ(c.get_text(), "Item 3");
    EXPECT_EQ(rec.values, (std::vector<long>{3}));

    // A release outside the open list closes it without a report.
    ASSERT_TRUE(click_at(c, 20, 3));
    ASSERT_TRUE(c.is_dropped());
    EXPECT_FALSE(click_at(c, 20, -50));
    EXPECT_FALSE(c.is_dropped());
    EXPECT_EQ(rec.values.size(), 1u);
}

} // namespace
