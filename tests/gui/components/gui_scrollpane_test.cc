// Scroll pane: when the bars show, the size corner, size requests, keeping the focus in view,
// routing of wheel and bar events, drawing clipped and shifted, and saving the position.
#include "gui/components/gui_scrollpane.h"

#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "../gui_test_kit.h"
#include "dataobj/loadsave.h"
#include "display/shapes.h"
#include "gui/components/gui_container.h"
#include "gui/gui_theme.h"
#include "jorevent.h"

namespace {

// A content of a fixed size range that paints itself in one colour and counts its events.
struct block_t : gui_component_t {
    scr_size lo{0, 0}, hi = scr_size::inf;
    int events = 0;
    scr_coord last{-1, -1};
    scr_size get_min_size() const override { return lo; }
    scr_size get_max_size() const override { return hi; }
    bool infowin_event(const event_t* ev) override {
        events++;
        last = scr_coord(ev->mx, ev->my);
        return true;
    }
    void draw(scr_coord offset) override {
        display_fillbox_wh_clip_rgb(pos.x + offset.x, pos.y + offset.y, size.w, size.h, 0x001F, true);
    }
};

struct item_t : gui_component_t {
    item_t() : gui_component_t(true) {}
    void draw(scr_coord) override {}
};

event_t key(uint32 code, uint32 mod = 0) {
    event_t ev(EV_KEYBOARD);
    ev.ev_code = code;
    ev.ev_key_mod = mod;
    return ev;
}

event_t wheel(int x, int y, uint32 code, uint32 mod = 0) {
    event_t ev(EV_PRESS);
    ev.ev_code = code;
    ev.mx = ev.cx = x;
    ev.my = ev.cy = y;
    ev.ev_key_mod = mod;
    return ev;
}

class gui_scrollpane_test : public ::testing::Test {
protected:
    std::string font;
    scr_size sb;
    void SetUp() override {
        font = gui_kit::start_screen(300, 300, "scrollpane");
        gui_theme_t::init_gui_defaults();
        sb = gui_theme_t::gui_scrollbar_size;
    }
    void TearDown() override {
        event_reset();
        gui_kit::stop_screen(font);
    }
};

TEST_F(gui_scrollpane_test, a_bar_shows_when_the_content_is_one_pixel_larger) {
    block_t content;
    gui_scrollpane_t pane(&content, true, true);
    content.set_size(scr_size(100, 50));
    content.lo = scr_size(100, 50);
    pane.set_size(scr_size(100, 100));
    EXPECT_FALSE(pane.is_scroll_x_shown());
    EXPECT_FALSE(pane.is_scroll_y_shown());

    content.set_size(scr_size(101, 50));
    content.lo = scr_size(101, 50);
    pane.set_size(scr_size(100, 100));
    EXPECT_TRUE(pane.is_scroll_x_shown());
    EXPECT_FALSE(pane.is_scroll_y_shown());
    EXPECT_EQ(pane.get_client(), scr_rect(0, 0, 100, 100 - sb.h));

    // Growing after the layout changes the knob but not which bars show.
    content.set_size(scr_size(101, 500));
    pane.draw(scr_coord(0, 0));
    EXPECT_FALSE(pane.is_scroll_y_shown());
    EXPECT_EQ(pane.get_scrollbar_y().get_total_size(), 500);
    pane.set_size(scr_size(100, 100));
    EXPECT_TRUE(pane.is_scroll_y_shown());
}

TEST_F(gui_scrollpane_test, size_corner_and_stretching) {
    block_t content;
    content.lo = scr_size(50, 400);
    content.hi = scr_size(80, 400);
    content.set_size(scr_size(10, 400));
    gui_scrollpane_t pane(&content, false, true);
    pane.set_size(scr_size(200, 100));
    EXPECT_EQ(content.get_size(), scr_size(80, 400)); // stretched to its maximum width
    EXPECT_TRUE(pane.is_scroll_y_shown());
    EXPECT_EQ(pane.get_scrollbar_y().get_size().h, 100 - sb.h);
    EXPECT_EQ(pane.get_scrollbar_y().get_knob_size(), 100); // the view still spans the full height
    pane.set_size_corner(false);
    pane.set_size(scr_size(200, 100));
    EXPECT_EQ(pane.get_scrollbar_y().get_size().h, 100);
    EXPECT_EQ(pane.get_scrollbar_y().get_knob_size(), 100);

    // A maximum that fits inside a request is taken as it is.
    block_t small;
    small.lo = scr_size(10, 10);
    small.hi = scr_size(60, 40);
    gui_scrollpane_t p2(&small, false, true);
    EXPECT_EQ(p2.request_size(scr_size(100, 100)), scr_size(60, 40));
    EXPECT_EQ(p2.request_size(scr_size(50, 100)), scr_size(50, 100));
}

TEST_F(gui_scrollpane_test, the_focus_is_kept_in_view) {
    gui_container_t list;
    item_t items[10];
    for (int i = 0; i < 10; i++) {
        items[i].init(scr_coord(0, i * 20), scr_size(50, 20));
        list.add_component(&items[i]);
    }
    list.set_size(scr_size(50, 200));
    gui_scrollpane_t pane(&list, false, true);
    pane.set_size_corner(false);
    pane.set_size(scr_size(100, 70));
    const event_t tab = key(KEYCODE_TAB);
    // Item 3 (60..80) is partly visible in 0..70 and does not scroll; item 4 brings its bottom
    // edge to the view's bottom (30..100); item 5 (100..120) then starts exactly on the view's
    // bottom edge and stays hidden, item 6 scrolls in again.
    const int expected[] = {0, 0, 0, 0, 30, 30, 70, 70, 110, 110};
    for (int i = 0; i < 10; i++) {
        pane.infowin_event(&tab);
        ASSERT_EQ(pane.get_focus(), &items[i]);
        EXPECT_EQ(pane.get_scroll_y(), expected[i]) << i;
    }
    EXPECT_EQ(pane.get_focus_pos(), scr_coord(0, 180 - 110));
    // Backwards from item 9 in the view 110..180: items 8 to 5 touch or overlap it, item 4
    // (80..100) lies wholly above and comes in at the top (80..150); item 3 (60..80) ends exactly
    // on the top edge and stays hidden; item 2 scrolls in.
    const event_t back = key(KEYCODE_TAB, MOD_SHIFT);
    const int back_expected[] = {110, 110, 110, 110, 80, 80, 40};
    for (int i = 0; i < 7; i++) {
        pane.infowin_event(&back);
        ASSERT_EQ(pane.get_focus(), &items[8 - i]);
        EXPECT_EQ(pane.get_scroll_y(), back_expected[i]) << 8 - i;
    }
}

// Across, the view is the pane's width less the vertical bar's: a focus whose left edge lies
// exactly on the view's right edge stays hidden, one a pixel further scrolls in.
TEST_F(gui_scrollpane_test, the_focus_across_scrolls_only_when_wholly_right_of_the_view) {
    const int view = 100 - sb.w;
    struct case_t {
        int x;
        int expected_scroll;
    } const cases[] = {{view - 10, 0}, {view, 0}, {view + 1, view + 1 + 20 - view}};
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.x);
        gui_container_t row;
        item_t item;
        item.init(scr_coord(c.x, 0), scr_size(20, 20));
        row.add_component(&item);
        row.set_size(scr_size(400, 20));
        gui_scrollpane_t pane(&row, true, false);
        pane.set_size(scr_size(100, 60));
        const event_t tab = key(KEYCODE_TAB);
        pane.infowin_event(&tab);
        ASSERT_EQ(pane.get_focus(), &item);
        EXPECT_EQ(pane.get_scroll_x(), c.expected_scroll);
    }
}

TEST_F(gui_scrollpane_test, events_reach_bars_and_content) {
    block_t content;
    content.lo = scr_size(300, 300);
    content.set_size(scr_size(300, 300));
    gui_scrollpane_t pane(&content, true, true);
    pane.set_scroll_amount_y(7);
    pane.set_scroll_amount_x(5);
    pane.set_size(scr_size(100, 100));
    ASSERT_TRUE(pane.is_scroll_x_shown() && pane.is_scroll_y_shown());

    event_t w = wheel(10, 10, BUTTON_WHEEL_DOWN);
    EXPECT_TRUE(pane.infowin_event(&w));
    EXPECT_EQ(pane.get_scroll_y(), 7);
    w.ev_key_mod = MOD_SHIFT;
    EXPECT_TRUE(pane.infowin_event(&w));
    EXPECT_EQ(pane.get_scroll_x(), 5);
    EXPECT_EQ(content.events, 0);

    // A press inside reaches the content moved by the scroll offsets.
    event_t press = wheel(10, 20, BUTTON_LEFT);
    EXPECT_TRUE(pane.infowin_event(&press));
    EXPECT_EQ(content.last, scr_coord(15, 27));
    // Outside the pane nothing is passed on.
    press.mx = 150;
    EXPECT_FALSE(pane.infowin_event(&press));
    EXPECT_EQ(content.events, 1);

    // Without a suitable bar the wheel reaches the content.
    block_t flat;
    flat.set_size(scr_size(50, 50));
    gui_scrollpane_t p2(&flat, false, true);
    p2.set_size(scr_size(100, 100));
    event_t w2 = wheel(10, 10, BUTTON_WHEEL_DOWN);
    EXPECT_TRUE(p2.infowin_event(&w2));
    EXPECT_EQ(flat.events, 1);
}

TEST_F(gui_scrollpane_test, draws_clipped_to_the_view) {
    block_t content;
    content.lo = scr_size(300, 300);
    content.set_size(scr_size(300, 300));
    gui_scrollpane_t pane(&content, false, true);
    pane.set_pos(scr_coord(10, 10));
    pane.set_size(scr_size(100, 100));
    display_fillbox_wh_rgb(0, 0, 300, 300, 0, true);
    pane.draw(scr_coord(0, 0));
    EXPECT_EQ(gui_kit::frame_pixel(10, 10), 0x001F);
    EXPECT_EQ(gui_kit::frame_pixel(10 + 100 - sb.w - 1, 50), 0x001F);
    EXPECT_NE(gui_kit::frame_pixel(10 + 100 - sb.w, 50), 0x001F); // bar column
    EXPECT_EQ(gui_kit::frame_pixel(10, 110), 0);                  // below the view
    EXPECT_EQ(gui_kit::frame_pixel(9, 50), 0);
}

TEST_F(gui_scrollpane_test, saved_position_is_limited_on_restore) {
    const std::string path = ::testing::TempDir() + "jor_scrollpane_" + std::to_string(getpid()) + ".sve";
    block_t content;
    content.lo = scr_size(50, 300);
    content.set_size(scr_size(50, 300));
    gui_scrollpane_t pane(&content, false, true);
    pane.set_size(scr_size(100, 100));
    {
        loadsave_t file;
        ASSERT_TRUE(file.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.120.8"));
        sint32 x = 3, y = 5000;
        file.rdwr_long(x);
        file.rdwr_long(y);
        ASSERT_EQ(file.close(), nullptr);
    }
    {
        loadsave_t file;
        ASSERT_TRUE(file.rd_open(path.c_str()));
        pane.rdwr(&file);
        file.close();
    }
    remove(path.c_str());
    EXPECT_EQ(pane.get_scroll_x(), 0);         // no horizontal range at all
    EXPECT_EQ(pane.get_scroll_y(), 300 - 100); // the size corner leaves the visible range whole
    EXPECT_TRUE(pane.is_scroll_y_shown());
}

} // namespace
