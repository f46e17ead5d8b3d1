// Tab panel: header layout of text and image tabs, header clicks (on release only), Ctrl with
// page up and page down wrapping, the arrows scrolling by whole tabs, the active index limits,
// and events reaching the shown page in its own coordinates.
#include "gui/components/gui_tab_panel.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <unistd.h>
#include <string>
#include <vector>

#include "dataobj/loadsave.h"
#include "descriptor/skin_desc.h"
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

// A page that remembers the last event it got.
struct page_t : gui_component_t {
    event_t last;
    int events = 0;
    page_t() : gui_component_t(true) {}
    bool infowin_event(const event_t* ev) override {
        last = *ev;
        events++;
        return true;
    }
    void draw(scr_coord) override {}
};

event_t key(uint32 code, uint32 mod) {
    event_t ev(EV_KEYBOARD);
    ev.ev_code = code;
    ev.ev_key_mod = mod;
    return ev;
}

event_t mouse(uint32 cls, int x, int y) {
    event_t ev(cls);
    ev.ev_code = BUTTON_LEFT;
    ev.mx = ev.cx = x;
    ev.my = ev.cy = y;
    return ev;
}

class gui_tab_panel_test : public ::testing::Test {
protected:
    std::string font;
    recorder_t rec;
    page_t pages[4];
    void SetUp() override {
        font = gui_kit::start_screen(300, 200, "tabpanel");
        gui_theme_t::init_gui_defaults();
    }
    void TearDown() override { gui_kit::stop_screen(font); }
    bool send(gui_tab_panel_t& p, const event_t& ev) { return p.infowin_event(&ev); }
};

TEST_F(gui_tab_panel_test, headers_lay_out_text_and_image_tabs) {
    gui_tab_panel_t p;
    skin_desc_t no_images; // an image tab whose skin has no image list
    p.set_size(scr_size(200, 100));
    p.add_tab(&pages[0], "Abc");
    p.add_tab(&pages[1], "ignored", &no_images, "tip");
    p.add_tab(&pages[2], "Hello");
    const scr_coord_val g = gui_kit::GLYPH_ADVANCE;
    const scr_coord_val header = (scr_coord_val)(gui_theme_t::gui_vspace + large_font_total_height);
    EXPECT_EQ(p.get_required_size(),
              scr_size(8 + (3 * g + 8) + 28 + (5 * g + 8), std::max<scr_coord_val>(18, header)));
    EXPECT_EQ(pages[2].get_pos(), scr_coord(0, p.get_required_size().h));
    EXPECT_EQ(pages[2].get_size(), scr_size(200, 100 - p.get_required_size().h));
    EXPECT_EQ(p.get_aktives_tab(), &pages[0]);
    EXPECT_EQ(p.get_tab(1), &pages[1]);
    EXPECT_EQ(p.get_tab(7), nullptr);

    p.set_active_tab_index(99);
    EXPECT_EQ(p.get_active_tab_index(), 2);
    EXPECT_EQ(p.get_aktives_tab(), &pages[2]);

    // Headers start at x 4: the image tab spans (4 + 3g + 8, + 28).
    const int image_x = 4 + 3 * g + 8;
    EXPECT_FALSE(send(p, mouse(EV_PRESS, image_x + 5, 5))); // a press does not switch
    EXPECT_EQ(p.get_active_tab_index(), 2);
    EXPECT_TRUE(send(p, mouse(EV_RELEASE, image_x + 27, 5)));
    EXPECT_EQ(p.get_active_tab_index(), 1);
    EXPECT_TRUE(send(p, mouse(EV_RELEASE, 5, 5)));
    EXPECT_EQ(p.get_active_tab_index(), 0);
    EXPECT_FALSE(send(p, mouse(EV_RELEASE, 190, 5))); // beyond every header
    EXPECT_EQ(rec.values.size(), 0u);                 // no listener added yet
    p.add_listener(&rec);
    EXPECT_TRUE(send(p, mouse(EV_RELEASE, image_x + 30, 5)));
    EXPECT_EQ(rec.values, (std::vector<long>{2}));
}

TEST_F(gui_tab_panel_test, ctrl_page_keys_wrap_and_typed_angle_brackets_do_not_switch) {
    gui_tab_panel_t p;
    p.set_size(scr_size(200, 100));
    for (int i = 0; i < 3; i++) p.add_tab(&pages[i], "T");
    p.add_listener(&rec);
    EXPECT_TRUE(send(p, key(KEYCODE_PGUP, MOD_CTRL)));
    EXPECT_EQ(p.get_active_tab_index(), 2);
    EXPECT_TRUE(send(p, key(KEYCODE_PGDN, MOD_CTRL)));
    EXPECT_EQ(p.get_active_tab_index(), 0);
    EXPECT_TRUE(send(p, key(KEYCODE_PGDN, MOD_CTRL)));
    EXPECT_EQ(p.get_active_tab_index(), 1);
    EXPECT_TRUE(rec.values.empty());
    // '<' and '>' are characters for the page; without Ctrl the paging keys go there too.
    send(p, key('<', MOD_CTRL));
    send(p, key('>', MOD_CTRL));
    send(p, key(KEYCODE_PGDN, 0));
    EXPECT_EQ(p.get_active_tab_index(), 1);
    EXPECT_EQ(pages[1].events, 3);
    EXPECT_EQ(pages[1].last.ev_code, KEYCODE_PGDN);
}

TEST_F(gui_tab_panel_test, arrows_scroll_by_whole_tabs_and_clicks_start_after_them) {
    gui_tab_panel_t p;
    p.set_size(scr_size(60, 100));
    const char* names[4] = {"One", "Two", "Six", "Ten"};
    for (int i = 0; i < 4; i++) p.add_tab(&pages[i], names[i]);
    ASSERT_GT(p.get_required_size().w, 60);
    const int h = p.get_required_size().h / 2;
    const int right_x = 60 - gui_theme_t::gui_arrow_right_size.w + 1;
    for (int i = 0; i < 6; i++) {
        send(p, mouse(EV_PRESS, right_x, h));
        send(p, mouse(EV_RELEASE, right_x, h));
    }
    EXPECT_EQ(p.get_offset_tab(), 3); // never past the last tab
    send(p, mouse(EV_PRESS, 1, h));
    send(p, mouse(EV_RELEASE, 1, h));
    EXPECT_EQ(p.get_offset_tab(), 2);
    // With offset 2 the first header shown ("Six") starts at x 14.
    const int g = gui_kit::GLYPH_ADVANCE;
    EXPECT_TRUE(send(p, mouse(EV_RELEASE, 15, h)));
    EXPECT_EQ(p.get_active_tab_index(), 2);
    EXPECT_TRUE(send(p, mouse(EV_RELEASE, 14 + 3 * g + 8 + 1, h)));
    EXPECT_EQ(p.get_active_tab_index(), 3);
    for (int i = 0; i < 5; i++) {
        send(p, mouse(EV_PRESS, 1, h));
        send(p, mouse(EV_RELEASE, 1, h));
    }
    EXPECT_EQ(p.get_offset_tab(), 0);
}

TEST_F(gui_tab_panel_test, events_reach_the_shown_page_in_its_coordinates) {
    gui_tab_panel_t p;
    EXPECT_FALSE(send(p, mouse(EV_PRESS, 5, 50))); // no tabs: refused
    EXPECT_EQ(p.get_focus(), nullptr);
    p.set_size(scr_size(200, 100));
    p.add_tab(&pages[0], "A");
    p.add_tab(&pages[1], "B");
    const int top = p.get_required_size().h;
    EXPECT_TRUE(send(p, mouse(EV_PRESS, 30, top + 20)));
    EXPECT_EQ(pages[0].last.mx, 30);
    EXPECT_EQ(pages[0].last.my, 20);
    EXPECT_FALSE(send(p, mouse(EV_PRESS, 30, 300))); // outside the page
    event_t focus_lost(EV_WINDOW);
    focus_lost.ev_code = WINCODE_FOCUS_LOST;
    EXPECT_TRUE(p.infowin_event(&focus_lost));
    EXPECT_EQ(pages[0].events, 2);
    EXPECT_EQ(pages[1].events, 0);
    EXPECT_EQ(p.get_focus(), &pages[0]);
    EXPECT_EQ(p.get_focus_pos(), scr_coord(0, top));

    // Clearing keeps the pages; taking tabs moves them over in order.
    gui_tab_panel_t other;
    other.take_tabs(&p);
    EXPECT_EQ(p.get_count(), 0);
    EXPECT_EQ(other.get_count(), 2);
    EXPECT_EQ(other.get_tab(1), &pages[1]);
    other.clear();
    EXPECT_EQ(other.get_count(), 0);
}

TEST_F(gui_tab_panel_test, the_active_header_stands_two_pixels_higher_and_has_no_bottom_line) {
    gui_tab_panel_t p;
    p.set_size(scr_size(200, 100));
    p.add_tab(&pages[0], "Ab");
    p.add_tab(&pages[1], "Cd");
    std::fill(fake_platform_t::buffer.begin(), fake_platform_t::buffer.end(), 0);
    p.draw(scr_coord(10, 20));
    const PIXVAL hl = gui_theme_t::gui_highlight_color;
    const int g = gui_kit::GLYPH_ADVANCE, H = p.get_required_size().h;
    // Texts start at x 18 (offset 10 + 8); the first header's top line from x - 3, the second's
    // two pixels lower from its own x - 3.
    const int x1 = 18, x2 = 18 + 2 * g + 8;
    EXPECT_EQ(gui_kit::frame_pixel(x1, 20), hl);
    EXPECT_NE(gui_kit::frame_pixel(x2, 20), hl);
    EXPECT_EQ(gui_kit::frame_pixel(x2, 22), hl);
    // The bottom line runs under the inactive header and after the last one, not under the active.
    EXPECT_NE(gui_kit::frame_pixel(x1 + 2, 20 + H - 1), hl);
    EXPECT_EQ(gui_kit::frame_pixel(x2 + 2, 20 + H - 1), hl);
    EXPECT_EQ(gui_kit::frame_pixel(150, 20 + H - 1), hl);
}

TEST_F(gui_tab_panel_test, the_saved_index_is_limited_to_the_tabs_on_loading) {
    const std::string path = ::testing::TempDir() + "jor_tabs_" + std::to_string(getpid()) + ".sve";
    gui_tab_panel_t p;
    p.set_size(scr_size(200, 100));
    for (int i = 0; i < 3; i++) p.add_tab(&pages[i], "T");
    p.set_active_tab_index(1);
    {
        loadsave_t file;
        ASSERT_TRUE(file.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.120.8"));
        p.rdwr(&file);
        sint32 large = 99;
        file.rdwr_long(large);
        ASSERT_EQ(file.close(), nullptr);
    }
    {
        loadsave_t file;
        ASSERT_TRUE(file.rd_open(path.c_str()));
        p.set_active_tab_index(0);
        p.rdwr(&file);
        EXPECT_EQ(p.get_active_tab_index(), 1);
        p.rdwr(&file);
        EXPECT_EQ(p.get_active_tab_index(), 2);
        file.close();
    }
    remove(path.c_str());
}

} // namespace
