// The window frame: sizes against the minimum, resize drags by resize mode, the minimum
// following the content, events shifted below the title bar, and the body's drawing.
#include "gui/gui_frame.h"

#include <gtest/gtest.h>

#include "../display/display_fixture.h"
#include "display/colors.h"
#include "gui/gui_theme.h"
#include "jorevent.h"

namespace {

// Content whose minimum size the test can change at any time and which records the presses it
// gets. The frame asks get_min_size anew, so a changed min counts from its next query. last stays
// at (-1, -1) until a press arrives.
struct box_t : gui_component_t {
    scr_size min;
    int presses = 0;
    scr_coord last{-1, -1};
    explicit box_t(scr_size m) : min(m) {}
    scr_size get_min_size() const override { return min; }
    // Reports only presses as handled; other events are refused, so they cannot be mistaken for an
    // event the content consumed.
    bool infowin_event(const event_t* ev) override {
        if (ev->ev_class == EV_PRESS) {
            presses++;
            last = scr_coord(ev->cx, ev->cy);
            return true;
        }
        return false;
    }
    void draw(scr_coord) override {}
};

// A frame without a title bar, whose content therefore starts at the window's top edge.
struct untitled_t : gui_frame_t {
    bool has_title() const override { return false; }
};

// A resize drag carries its distance in mx and my; cx and cy stay zero.
event_t resize_by(int dx, int dy) {
    event_t ev(EV_WINDOW_RESIZE);
    ev.cx = ev.cy = 0;
    ev.mx = dx;
    ev.my = dy;
    return ev;
}

TEST(gui_frame, sizes_never_fall_below_the_minimum_and_drags_follow_the_mode) {
    gui_frame_t f("t");
    f.set_min_windowsize(scr_size(120, 80));
    f.set_windowsize(scr_size(50, 200));
    // Each axis is held on its own: the width rises from 50 to 120, the height of 200 is kept.
    EXPECT_EQ(f.get_windowsize(), scr_size(120, 200));
    struct case_t {
        gui_frame_t::resize_modes mode;
        scr_size after;
    } const cases[] = {{gui_frame_t::no_resize, {120, 200}},
                       {gui_frame_t::vertical_resize, {120, 240}},
                       {gui_frame_t::horizontal_resize, {150, 200}},
                       {gui_frame_t::diagonal_resize, {150, 240}}};
    for (const case_t& c : cases) {
        // Each case starts from the same size, since the drag before it may have changed the
        // window.
        f.set_windowsize(scr_size(120, 200));
        f.set_resizemode(c.mode);
        const event_t ev = resize_by(30, 40);
        // The frame takes the event even when the mode allows no change of size.
        EXPECT_TRUE(f.infowin_event(&ev));
        EXPECT_EQ(f.get_windowsize(), c.after) << c.mode;
    }
    // The mode is still diagonal from the last case, so both axes shrink at once and both stop at
    // the minimum.
    const event_t shrink = resize_by(-500, -500);
    f.infowin_event(&shrink);
    EXPECT_EQ(f.get_windowsize(), scr_size(120, 80));
}

TEST(gui_frame, the_minimum_follows_the_content_after_a_theme_change) {
    box_t content(scr_size(100, 40));
    gui_frame_t at_min("a"), larger("b");
    for (gui_frame_t* f : {&at_min, &larger}) {
        // One column and no margins make the minimum exactly the content plus the title bar.
        f->set_table_layout(1, 0);
        f->set_margin(scr_size(0, 0), scr_size(0, 0));
    }
    at_min.add_component(&content);
    at_min.reset_min_windowsize();
    const scr_coord_val t = gui_theme_t::gui_titlebar_height;
    EXPECT_EQ(at_min.get_windowsize(), scr_size(200, 100)); // the default size is larger
    // Only a window that stands exactly at its minimum follows when the content shrinks, so it is
    // brought there first.
    at_min.set_windowsize(at_min.get_min_windowsize());
    EXPECT_EQ(at_min.get_windowsize(), scr_size(100, 40 + t));

    content.min = scr_size(60, 30);
    // The broadcast is what makes the frame measure its content again; changing min alone does
    // nothing to the window.
    event_t changed(EV_SYSTEM);
    changed.ev_code = SYSCODE_BROADCAST;
    EXPECT_TRUE(at_min.infowin_event(&changed));
    EXPECT_EQ(at_min.get_windowsize(), scr_size(60, 30 + t)); // it was at its minimum: it follows

    box_t other(scr_size(100, 40));
    larger.add_component(&other);
    larger.reset_min_windowsize();
    larger.set_windowsize(scr_size(300, 300));
    other.min = scr_size(60, 30);
    larger.infowin_event(&changed);
    // Being larger than its old minimum, the window keeps the size the user gave it.
    EXPECT_EQ(larger.get_windowsize(), scr_size(300, 300));
    other.min = scr_size(400, 30);
    larger.infowin_event(&changed);
    // Only the width is too small now and grows to 400; the height of 300 still holds the
    // content's 30 and the title bar.
    EXPECT_EQ(larger.get_windowsize(), scr_size(400, 300));
}

TEST(gui_frame, events_reach_the_content_below_the_title_bar) {
    gui_frame_t titled("t");
    untitled_t bare;
    box_t a(scr_size(10, 10)), b(scr_size(10, 10));
    // Both boxes cover 50 by 50 pixels from the content's origin, so the press at (5, 30) falls
    // inside either one, shifted or not.
    a.init(scr_coord(0, 0), scr_size(50, 50));
    b.init(scr_coord(0, 0), scr_size(50, 50));
    titled.add_component(&a);
    bare.add_component(&b);
    bare.set_windowsize(bare.get_windowsize());
    event_t press(EV_PRESS);
    press.ev_code = BUTTON_MIDDLE;
    press.mx = press.cx = 5;
    press.my = press.cy = 30;
    EXPECT_TRUE(titled.infowin_event(&press));
    EXPECT_EQ(a.last, scr_coord(5, 30 - gui_theme_t::gui_titlebar_height));
    // The frame gets the event through a const pointer, so the same press can be sent to the
    // second window with its coordinates unchanged.
    EXPECT_TRUE(bare.infowin_event(&press));
    EXPECT_EQ(b.last, scr_coord(5, 30));
}

class gui_frame_draw_test : public display_test {};

TEST_F(gui_frame_draw_test, opaque_and_blended_bodies_and_the_shadow) {
    gui_theme_t::init_gui_defaults();
    gui_frame_t f("t");
    // Drawn at (10, 5) the window covers columns 10 to 49, so pixel (50, 10) is the first one to
    // its right, where a shadow would fall.
    f.set_windowsize(scr_size(40, 30));
    clear_screen(0);
    f.draw(scr_coord(10, 5), f.get_windowsize());
    const scr_coord_val t = gui_theme_t::gui_titlebar_height;
    EXPECT_EQ(pixel(12, 5 + t + 2), color_idx_to_rgb(COL_WHITE - 3)); // no skin: a plain body
    EXPECT_EQ(pixel(12, 5 + t - 1), 0);                               // the title bar is the window manager's
    EXPECT_EQ(pixel(10 + 40, 10), 0);                                 // no shadow by default
    EXPECT_FALSE(f.is_dirty());

    gui_theme_t::gui_drop_shadows = true;
    // The ground is white this time, as a black shadow blended over black would not show.
    clear_screen(0xFFFF);
    f.draw(scr_coord(10, 5), f.get_windowsize());
    EXPECT_EQ(pixel(10 + 40, 10), display_blend_colors(0xFFFF, color_idx_to_rgb(COL_BLACK), 50));
    // The switch is shared by all windows, so it is turned off before the next drawing and for
    // later tests.
    gui_theme_t::gui_drop_shadows = false;

    f.set_transparent(50, color_idx_to_rgb(COL_BLACK));
    EXPECT_FALSE(f.is_opaque());
    clear_screen(0xFFFF);
    f.draw(scr_coord(10, 5), f.get_windowsize());
    EXPECT_EQ(pixel(12, 5 + t + 2), display_blend_colors(0xFFFF, color_idx_to_rgb(COL_BLACK), 50));
    EXPECT_EQ(pixel(10, 5 + t + 2), 0xFFFF); // the blend leaves the outer columns
}

} // namespace
