// Number input: the four step modes with their limits and wrapping, arrows, wheel and keys, typing
// beyond the range, the minus key, and texts such as "-0,50" read as numbers.
#include "gui/components/gui_numberinput.h"

#include <gtest/gtest.h>
#include <vector>

#include "display/colors.h"
#include "gui/gui_frame.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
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

event_t key(uint32 code, uint32 mod = 0) {
    event_t ev(EV_KEYBOARD);
    ev.ev_code = code;
    ev.ev_key_mod = mod;
    return ev;
}

event_t mouse(uint32 cls, uint32 code, int x, int y, sint32 held) {
    event_t ev(cls);
    ev.ev_code = code;
    ev.mx = ev.cx = x;
    ev.my = ev.cy = y;
    ev.button_state = held;
    return ev;
}

// A window whose focus is the number input, as while the user types into it.
struct holder_t : gui_frame_t {
    gui_numberinput_t n;
    holder_t() : gui_frame_t("Number") {
        set_table_layout(1, 0);
        add_component(&n);
    }
};

class gui_numberinput_test : public ::testing::Test {
protected:
    std::string font;
    recorder_t rec;
    void SetUp() override {
        font = gui_kit::start_screen(200, 60, "numberinput");
        gui_theme_t::init_gui_defaults();
    }
    void TearDown() override {
        destroy_all_win(true);
        process_kill_list();
        gui_kit::stop_screen(font);
    }
    // Opens a window with a number input holding the focus.
    gui_numberinput_t& focused() {
        holder_t* h = new holder_t();
        create_win(10, 10, h, w_info, magic_none);
        h->set_focus(&h->n);
        EXPECT_EQ(win_get_focus(), &h->n);
        return h->n;
    }
    // Walks with next (or prev) from the current value; the values met.
    static std::vector<sint32> walk(gui_numberinput_t& n, bool up, int steps) {
        std::vector<sint32> seen;
        for (int i = 0; i < steps; i++) {
            n.set_value(up ? n.get_next_value() : n.get_prev_value());
            seen.push_back(n.get_value());
        }
        return seen;
    }
};

TEST_F(gui_numberinput_test, step_modes) {
    gui_numberinput_t n;
    n.init(35, 0, 100, 10, false);
    EXPECT_EQ(n.get_next_value(), 40);
    EXPECT_EQ(n.get_prev_value(), 25);

    n.init(0, 0, 1000, gui_numberinput_t::PROGRESS, false);
    EXPECT_EQ(walk(n, true, 8), (std::vector<sint32>{5, 25, 50, 100, 250, 500, 1000, 1000}));
    EXPECT_EQ(walk(n, false, 8), (std::vector<sint32>{500, 250, 100, 50, 25, 5, 0, 0}));

    n.init(5, 0, 100, gui_numberinput_t::POWER2, true);
    EXPECT_EQ(n.get_next_value(), 8);
    EXPECT_EQ(n.get_prev_value(), 4);
    n.set_value(100);
    EXPECT_EQ(n.get_next_value(), 0); // wraps at the maximum
    n.set_value(0);
    EXPECT_EQ(n.get_prev_value(), 100);

    n.init(50, 0, 1000, gui_numberinput_t::AUTOLINEAR, false);
    EXPECT_EQ(n.get_next_value(), 60);
    EXPECT_EQ(n.get_prev_value(), 40);
    n.init(5, 0, 50, gui_numberinput_t::AUTOLINEAR, false); // range below 100: step 1
    EXPECT_EQ(n.get_next_value(), 6);

    // The whole 32-bit range neither overflows in the steps nor in the scale.
    n.init(0, INT32_MIN, INT32_MAX, gui_numberinput_t::PROGRESS, false);
    EXPECT_GT(n.get_next_value(), 0);
    n.init(INT32_MAX - 1, INT32_MIN, INT32_MAX, 1000, false);
    EXPECT_EQ(n.get_next_value(), INT32_MAX);
    n.init(INT32_MIN + 1, INT32_MIN, INT32_MAX, 1000, false);
    EXPECT_EQ(n.get_prev_value(), INT32_MIN);
}

TEST_F(gui_numberinput_test, arrows_wheel_and_keys_report_each_new_value) {
    gui_numberinput_t n;
    n.init(10, 0, 20, 5, false);
    n.add_listener(&rec);
    const scr_coord_val ay = n.get_size().h / 2;
    // Click the right arrow: press, then release.
    const event_t press = mouse(EV_PRESS, BUTTON_LEFT, n.get_size().w - 2, ay, BUTTON_LEFT);
    n.infowin_event(&press);
    const event_t rel = mouse(EV_RELEASE, BUTTON_LEFT, n.get_size().w - 2, ay, 0);
    EXPECT_TRUE(n.infowin_event(&rel));
    EXPECT_EQ(n.get_value(), 15);
    const event_t left = mouse(EV_RELEASE, BUTTON_LEFT, 1, ay, 0);
    n.infowin_event(&left);
    EXPECT_EQ(n.get_value(), 10);

    const event_t wheel_up = mouse(EV_PRESS, BUTTON_WHEEL_UP, 30, ay, 0);
    EXPECT_TRUE(n.infowin_event(&wheel_up));
    const event_t up = key(KEYCODE_UP), down = key(KEYCODE_DOWN);
    EXPECT_TRUE(n.infowin_event(&up));
    EXPECT_EQ(n.get_value(), 20);
    EXPECT_FALSE(n.infowin_event(&up)); // at the limit without wrapping nothing changes
    EXPECT_TRUE(n.infowin_event(&down));
    EXPECT_EQ(rec.values, (std::vector<long>{15, 10, 15, 20, 15}));
    EXPECT_STREQ(n.get_text(), "15");

    const event_t esc = key(KEYCODE_ESCAPE), ret = key(KEYCODE_ENTER), letter = key('a');
    EXPECT_FALSE(n.infowin_event(&esc));
    EXPECT_FALSE(n.infowin_event(&ret));
    EXPECT_FALSE(n.infowin_event(&letter));
    EXPECT_STREQ(n.get_text(), "15");
}

TEST_F(gui_numberinput_test, typing_beyond_the_range_shows_the_warning_and_reads_the_limit) {
    gui_numberinput_t& n = focused();
    n.init(0, 0, 100, 1, false);
    n.add_listener(&rec);
    const event_t one = key('1'), five = key('5'), zero = key('0');
    n.infowin_event(&one); // replaces the selected "0"
    n.infowin_event(&five);
    EXPECT_EQ(rec.values, (std::vector<long>{1, 15}));
    n.infowin_event(&zero);
    EXPECT_EQ(rec.values.size(), 2u); // 150 is not reported
    EXPECT_EQ(n.get_value(), 100);
    EXPECT_STREQ(n.get_text(), "150");
    EXPECT_EQ(n.get_text_color(), color_idx_to_rgb(131));
    // With the focus a text showing the same number stays (a leading zero survives).
    const event_t bs = key(KEYCODE_BACKSPACE), end = key(KEYCODE_END), home = key(KEYCODE_HOME);
    n.infowin_event(&bs);
    n.infowin_event(&bs);
    n.infowin_event(&bs);
    n.infowin_event(&zero);
    n.infowin_event(&home);
    n.infowin_event(&zero);
    n.infowin_event(&end);
    n.infowin_event(&five);
    EXPECT_STREQ(n.get_text(), "005");
    n.set_value(5);
    EXPECT_STREQ(n.get_text(), "005");
    // Once the focus is elsewhere the shown text is the limit, in the normal colour.
    destroy_all_win(true);
    process_kill_list();
    rec.values.clear();
    gui_numberinput_t plain;
    plain.init(0, 0, 100, 1, false);
    plain.set_value(150);
    EXPECT_STREQ(plain.get_text(), "100");
    EXPECT_EQ(plain.get_text_color(), gui_theme_t::gui_color_edit_text);

    // A minus key is refused while the minimum is 0, taken when it is negative.
    gui_numberinput_t& m = focused();
    m.init(0, 0, 100, 1, false);
    const event_t minus = key('-');
    EXPECT_FALSE(m.infowin_event(&minus));
    EXPECT_STREQ(m.get_text(), "0");
    m.init(0, -100, 100, 1, false);
    m.infowin_event(&minus);
    m.infowin_event(&five);
    EXPECT_EQ(m.get_value(), -5);

    // Nineteen nines fill the buffer and saturate instead of overflowing.
    m.init(0, 0, 100, 1, false);
    const event_t nine = key('9');
    for (int i = 0; i < 25; i++) m.infowin_event(&nine);
    EXPECT_STREQ(m.get_text(), "9999999999999999999");
    EXPECT_EQ(m.get_value(), 100);
}

TEST_F(gui_numberinput_test, texts_with_a_decimal_separator_read_as_numbers) {
    gui_numberinput_t& n = focused();
    n.init(7, -100, 100, 1, false);
    // As a pasted or saved text would put it into the field.
    struct case_t {
        const char* text;
        sint32 value;
    } cases[] = {{"-0,50", 0}, {"-12.5", -12}, {"42abc", 42},
                 {"", 0},      {"-", 0},       {"9999999999999999999", INT32_MAX}};
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.text);
        gui_kit::fake_clipboard_t clip(c.text);
        const event_t all = key(1, MOD_CTRL), paste = key(22, MOD_CTRL);
        n.infowin_event(&all);
        n.infowin_event(&paste);
        EXPECT_EQ(n.get_text_value(), c.value);
        EXPECT_EQ(n.get_value(), std::max(-100, std::min(100, c.value)));
        n.set_value(7);
    }
}

TEST_F(gui_numberinput_test, sizes_reserve_the_digits) {
    gui_numberinput_t n;
    n.init(0, -5, 123456, 1, false, 3);
    const scr_coord_val arrows = gui_theme_t::gui_arrow_left_size.w + gui_theme_t::gui_arrow_right_size.w;
    EXPECT_EQ(n.get_min_size().w, 3 * gui_kit::GLYPH_ADVANCE + arrows + gui_theme_t::gui_hspace);
    EXPECT_EQ(n.get_max_size().w, 6 * gui_kit::GLYPH_ADVANCE + arrows + gui_theme_t::gui_hspace);
}

} // namespace
