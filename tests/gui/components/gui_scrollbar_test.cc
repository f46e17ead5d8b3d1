// Scrollbar: knob arithmetic, discrete offsets, stepping, paging, dragging (also on a slider
// area of no length) and the wheel's direction rules.
#include "gui/components/gui_scrollbar.h"

#include <gtest/gtest.h>
#include <vector>

#include "../gui_test_kit.h"
#include "gui/gui_theme.h"
#include "jorevent.h"

namespace {

struct offsets_t : action_listener_t {
    std::vector<long> got;
    bool action_triggered(gui_action_creator_t*, value_t v) override {
        got.push_back(v.i);
        return true;
    }
};

event_t mouse(uint32 cls, int x, int y, int px, int py, uint32 code = BUTTON_LEFT,
              sint32 held = BUTTON_LEFT) {
    event_t ev(cls);
    ev.ev_code = code;
    ev.mx = x;
    ev.my = y;
    ev.cx = px;
    ev.cy = py;
    ev.button_state = held;
    return ev;
}

class gui_scrollbar_test : public ::testing::Test {
protected:
    std::string font;
    offsets_t rec;
    void SetUp() override {
        font = gui_kit::start_screen(100, 300, "scrollbar");
        gui_theme_t::init_gui_defaults();
    }
    void TearDown() override {
        event_reset();
        gui_kit::stop_screen(font);
    }
    // A vertical bar whose slider area is area pixels long.
    void make(scrollbar_t& bar, scr_coord_val area) {
        bar.set_size(
            scr_size(0, area + gui_theme_t::gui_arrow_up_size.h + gui_theme_t::gui_arrow_down_size.h));
        bar.add_listener(&rec);
    }
};

TEST_F(gui_scrollbar_test, knob_arithmetic) {
    scrollbar_t bar(scrollbar_t::vertical);
    bar.set_knob(0, 0);
    EXPECT_EQ(bar.get_total_size(), 1);
    EXPECT_EQ(bar.get_knob_size(), 1);
    EXPECT_TRUE(bar.is_full());
    EXPECT_FALSE(bar.is_visible());

    make(bar, 200);
    bar.set_knob(100, 1000);
    EXPECT_EQ(bar.get_slider_area().h, 200);
    EXPECT_EQ(bar.get_knob_area().h, std::max<scr_coord_val>(20, gui_theme_t::gui_min_scrollbar_size.h));
    EXPECT_TRUE(bar.is_visible());
    bar.set_knob_offset(900);
    const scr_rect knob = bar.get_knob_area();
    EXPECT_EQ(knob.y + knob.h, bar.get_slider_area().y + 200); // at the end of the area

    bar.set_knob_offset(300);
    bar.set_knob(100, 2000);
    EXPECT_EQ(bar.get_knob_offset(), 600);
    bar.set_knob(100, 400); // scaled to 120, within range
    EXPECT_EQ(bar.get_knob_offset(), 120);
    bar.set_knob_offset(5000); // limited
    EXPECT_EQ(bar.get_knob_offset(), 300);
    EXPECT_TRUE(rec.got.empty()); // the program's changes are not reported

    bar.set_scroll_discrete(true);
    bar.set_scroll_amount(12);
    bar.set_knob(100, 1000);
    bar.set_knob_offset(30);
    EXPECT_EQ(bar.get_knob_offset(), 24);
    bar.set_knob(970, 1000);
    bar.set_knob_offset(30); // knob touches the end
    EXPECT_EQ(bar.get_knob_offset(), 30);
}

TEST_F(gui_scrollbar_test, arrows_pages_and_wheel) {
    scrollbar_t bar(scrollbar_t::vertical);
    make(bar, 200);
    bar.set_scroll_amount(10);
    bar.set_knob(100, 1000);
    const scr_coord_val up_h = gui_theme_t::gui_arrow_up_size.h;
    const scr_coord_val down_y = bar.get_size().h - 1;

    struct step_t {
        event_t ev;
        bool used;
        sint32 offset;
    };
    const step_t steps[] = {
        {mouse(EV_PRESS, 2, 1, 2, 1), true, 0},             // up at the top: no change, handled
        {mouse(EV_PRESS, 2, down_y, 2, down_y), true, 10},  // down arrow
        {mouse(EV_REPEAT, 2, down_y, 2, down_y), true, 20}, // held
        {mouse(EV_RELEASE, 2, down_y, 2, down_y, BUTTON_LEFT, 0), true, 20},
        {mouse(EV_PRESS, 2, up_h + 150, 2, up_h + 150), true, 120}, // page forward
        {mouse(EV_PRESS, 2, up_h + 1, 2, up_h + 1), true, 20},      // page back
        {mouse(EV_PRESS, 2, 50, 2, 50, BUTTON_WHEEL_DOWN, 0), true, 30},
        {mouse(EV_PRESS, 2, 50, 2, 50, BUTTON_WHEEL_UP, 0), true, 20},
        {mouse(EV_RELEASE, 2, 50, 2, 50, BUTTON_LEFT, 0), false, 20},
    };
    for (const step_t& s : steps) {
        EXPECT_EQ(bar.infowin_event(&s.ev), s.used);
        EXPECT_EQ(bar.get_knob_offset(), s.offset);
    }
    EXPECT_EQ(rec.got, (std::vector<long>{10, 20, 120, 20, 30, 20}));

    // Shift turns the wheel to horizontal bars only.
    event_t wheel = mouse(EV_PRESS, 2, 50, 2, 50, BUTTON_WHEEL_DOWN, 0);
    wheel.ev_key_mod = MOD_SHIFT;
    EXPECT_FALSE(bar.infowin_event(&wheel));
    EXPECT_EQ(bar.get_knob_offset(), 20);
    scrollbar_t h(scrollbar_t::horizontal);
    h.set_size(scr_size(240, 0));
    h.set_knob(10, 100);
    h.set_scroll_amount(5);
    EXPECT_TRUE(h.infowin_event(&wheel));
    EXPECT_EQ(h.get_knob_offset(), 5);
    wheel.ev_key_mod = 0;
    h.infowin_event(&wheel);
    EXPECT_EQ(h.get_knob_offset(), 5);

    // The wheel works on a full bar too, which then has nothing to move.
    h.set_knob(100, 100);
    EXPECT_FALSE(h.infowin_event(&wheel));
}

TEST_F(gui_scrollbar_test, dragging_the_knob) {
    scrollbar_t bar(scrollbar_t::vertical);
    make(bar, 200);
    bar.set_knob(100, 1000);
    const scr_rect knob = bar.get_knob_area();
    const int x = 2, y = knob.y + 2;
    event_t press = mouse(EV_PRESS, x, y, x, y);
    EXPECT_TRUE(bar.infowin_event(&press));
    EXPECT_TRUE(bar.is_dragging());
    event_t drag = mouse(EV_DRAG, x, y + 20, x, y); // 20 pixels of 200 are 100 units
    EXPECT_TRUE(bar.infowin_event(&drag));
    EXPECT_EQ(bar.get_knob_offset(), 100);
    drag = mouse(EV_DRAG, x, y + 5000, x, y);
    bar.infowin_event(&drag);
    EXPECT_EQ(bar.get_knob_offset(), 900); // held at the end
    event_t release = mouse(EV_RELEASE, x, y, x, y, BUTTON_LEFT, 0);
    bar.infowin_event(&release);
    EXPECT_FALSE(bar.is_dragging());

    // A drag that starts beside the knob is not handled.
    bar.set_knob_offset(0);
    drag = mouse(EV_DRAG, x, 150, x, 150 - 1);
    EXPECT_FALSE(bar.infowin_event(&drag));
    EXPECT_EQ(bar.get_knob_offset(), 0);

    // A bar with no room between its arrows never divides by the length of that room.
    scrollbar_t squeezed(scrollbar_t::vertical);
    make(squeezed, 0);
    squeezed.set_knob(10, 1000);
    EXPECT_EQ(squeezed.get_slider_area().h, 0);
    const scr_rect k = squeezed.get_knob_area();
    drag = mouse(EV_DRAG, 2, k.y + 30, 2, k.y);
    EXPECT_TRUE(squeezed.infowin_event(&drag));
    EXPECT_EQ(squeezed.get_knob_offset(), 0);
}

} // namespace
