// Passive widgets: labels and money columns (the pixels either side of the anchor), the label
// buffer, images and their sizes, the image list's cells, clicks and hover frame, dividers and
// colour boxes.
#include "gui/components/gui_label.h"

#include <gtest/gtest.h>
#include <cstring>
#include <vector>

#include "../../display/display_fixture.h"
#include "../gui_test_kit.h"
#include "display/colors.h"
#include "descriptor/image.h"
#include "display/image_store.h"
#include "display/shapes.h"
#include "display/text.h"
#include "gui/components/gui_colorbox.h"
#include "gui/components/gui_divider.h"
#include "gui/components/gui_image.h"
#include "gui/components/gui_image_list.h"
#include "gui/components/gui_label_buf.h"
#include "gui/components/gui_size_pass.h"
#include "gui/gui_theme.h"
#include "jorevent.h"
#include "jorsys.h"
#include "utils/jorstring.h"

namespace {

// Pure red on a frame cleared to 0. The pixel search compares for exactly this value.
constexpr PIXVAL INK = 0xF800;

class gui_label_test : public ::testing::Test {
protected:
    std::string font;
    void SetUp() override {
        font = gui_kit::start_screen(200, 60, "label");
        gui_theme_t::init_gui_defaults();
    }
    void TearDown() override {
        // The separator is global and the money test changes it. Resetting it here also covers a
        // test that stops at a failed ASSERT.
        set_fraction_sep('.');
        gui_kit::stop_screen(font);
    }
    // Columns of the frame that hold INK anywhere in rows y0 .. y1.
    static std::vector<int> ink_columns(int y0, int y1) {
        // Filled from left to right with each column at most once, so front() is the leftmost lit
        // column and back() the rightmost.
        std::vector<int> cols;
        for (int x = 0; x < 200; x++) {
            for (int y = y0; y <= y1; y++) {
                if (gui_kit::frame_pixel(x, y) == INK) {
                    cols.push_back(x);
                    break;
                }
            }
        }
        return cols;
    }
    static void clear_frame() { display_fillbox_wh_rgb(0, 0, 200, 60, 0, true); }
};

TEST_F(gui_label_test, sizes_of_text_and_empty_labels) {
    gui_label_t l("Hello");
    EXPECT_EQ(l.get_size().w, 5 * gui_kit::GLYPH_ADVANCE);
    // Five glyphs of 6 pixels make 30. The maximum equals the minimum, so a layout cannot stretch
    // a plain label; a money column below accepts any width.
    EXPECT_EQ(l.get_min_size(), scr_size(30, gui_theme_t::gui_label_size.h));
    EXPECT_EQ(l.get_max_size(), l.get_min_size());
    l.set_align(gui_label_t::money_right);
    EXPECT_EQ(l.get_max_size().w, scr_size::inf.w);

    gui_label_t empty;
    // Without text the label asks for the width of a button instead of collapsing to nothing.
    EXPECT_EQ(empty.get_min_size().w, gui_theme_t::gui_button_size.w);
    EXPECT_EQ(empty.get_size().w, gui_theme_t::gui_button_size.w);
}

// Within a size pass a label keeps its width until its text changes; a buffer filled anew
// behind the same text is measured again in the next pass.
TEST_F(gui_label_test, a_size_pass_keeps_the_width_until_the_text_changes) {
    // Room for the longer "Hello you" written into it later, 10 bytes with the terminator.
    char buffer[16] = "Hello";
    gui_label_t l;
    l.set_text_pointer(buffer, false);
    {
        // The pass is the lifetime of this object, so the braces decide where it ends.
        gui_size_pass_t pass;
        EXPECT_EQ(l.get_min_size().w, 5 * gui_kit::GLYPH_ADVANCE);
        // A different text must be measured at once even inside the pass: 2 glyphs, 12 pixels, not
        // the kept 30.
        l.set_text_pointer("Hi", false);
        EXPECT_EQ(l.get_min_size().w, 2 * gui_kit::GLYPH_ADVANCE);
        l.set_text_pointer(buffer, false);
        EXPECT_EQ(l.get_max_size().w, 5 * gui_kit::GLYPH_ADVANCE);
    }
    // The label holds the pointer, so it sees the new characters without being told, and no setter
    // runs that could drop a kept width.
    strcpy(buffer, "Hello you");
    EXPECT_EQ(l.get_min_size().w, 9 * gui_kit::GLYPH_ADVANCE) << "outside a pass";
    // The new pass must not start with the 30 pixels kept by the first one.
    gui_size_pass_t pass;
    EXPECT_EQ(l.get_min_size().w, 9 * gui_kit::GLYPH_ADVANCE) << "a new pass";
}

TEST_F(gui_label_test, money_column_lines_up_at_the_separator) {
    set_fraction_sep(',');
    // The space kept right of the separator is 4 glyphs of 6 pixels, 24 in all, which puts the
    // anchor at x = 76.
    const int sep_w = 4 * gui_kit::GLYPH_ADVANCE; // ",00$"
    struct case_t {
        const char* text;
        int first, last; // lit columns expected
    };
    // The label spans x 0 .. 99, so the anchor is at 100 - sep_w.
    const int anchor = 100 - sep_w;
    // A glyph lights its first 4 of 6 columns, hence the + 3 at the end. "1.234,56" runs from 76 -
    // 30 = 46 to 76 + 12 + 3 = 91, "-" from 94 to 97, and "1234" from 52 to 73.
    const case_t cases[] = {
        {"1.234,56", anchor - 5 * 6, anchor + 2 * 6 + 3}, // ",56" right of the anchor, "1.234" left
        {"-", 100 - 6, 100 - 6 + 3},                      // not a number: at the right edge
        {"1234", anchor - 4 * 6, anchor - 6 + 3},         // no separator: right-aligned at the anchor
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.text);
        // Ink left by the case before would widen the measured span.
        clear_frame();
        gui_label_t l(nullptr, INK, gui_label_t::money_right);
        l.set_text_pointer(c.text, false);
        l.set_size(scr_size(100, gui_theme_t::gui_label_size.h));
        l.draw(scr_coord(0, 0));
        const std::vector<int> cols = ink_columns(0, 20);
        ASSERT_FALSE(cols.empty());
        EXPECT_EQ(cols.front(), c.first);
        EXPECT_EQ(cols.back(), c.last);
    }
    // The part right of the anchor starts exactly there.
    clear_frame();
    gui_label_t l(nullptr, INK, gui_label_t::money_right);
    l.set_text_pointer("7,5", false);
    l.set_size(scr_size(100, gui_theme_t::gui_label_size.h));
    l.draw(scr_coord(0, 0));
    const std::vector<int> cols = ink_columns(0, 20);
    // The comma lights column 76 itself, while the "7" covers 70 to 73, so column 75 has to stay
    // dark.
    EXPECT_NE(std::find(cols.begin(), cols.end(), anchor), cols.end());
    EXPECT_EQ(std::find(cols.begin(), cols.end(), anchor - 1), cols.end());
}

TEST_F(gui_label_test, label_buffer_collects_writes_until_drawn) {
    gui_label_buf_t l(INK);
    l.buf().append("ab");
    l.buf().append("cd");
    // Drawing takes the pending writes over, just as update() does below.
    l.draw(scr_coord(0, 0));
    EXPECT_STREQ(l.get_text_pointer(), "abcd");
    // The first write after a takeover starts a new text, which is why "x" is shown later and not
    // "abcdx".
    l.buf().append("x");
    EXPECT_STREQ(l.get_text_pointer(), "abcd"); // shown text stays until taken over
    l.update();
    EXPECT_STREQ(l.get_text_pointer(), "x");

    l.append_money(-12.5);
    l.update();
    EXPECT_EQ(l.get_color(), gui_theme_t::gui_color_text_minus);
    l.append_money(0);
    // No update() is needed first: append_money() sets the colour at once, and zero counts as
    // plus.
    EXPECT_EQ(l.get_color(), gui_theme_t::gui_color_text_plus);
}

TEST_F(gui_label_test, dividers_and_colour_boxes) {
    gui_divider_t d;
    EXPECT_EQ(d.get_min_size(), gui_theme_t::gui_divider_size);
    EXPECT_EQ(d.get_max_size().w, scr_size::inf.w);

    gui_colorbox_t box(INK);
    EXPECT_EQ(box.get_min_size(), gui_theme_t::gui_indicator_size);
    box.set_max_size(scr_size(50, 99));
    // The width is taken from the call, but the 99 is dropped for the fixed indicator height.
    EXPECT_EQ(box.get_max_size(), scr_size(50, gui_theme_t::gui_indicator_size.h));
    // At x = 10 and 20 wide the box covers columns 10 to 29, so 29 holds the far frame edge and 30
    // must stay untouched.
    box.init(scr_coord(10, 10), scr_size(20, gui_theme_t::gui_indicator_size.h));
    clear_frame();
    box.draw(scr_coord(0, 0));
    EXPECT_EQ(gui_kit::frame_pixel(10, 10), color_idx_to_rgb(229)); // frame top-left
    EXPECT_EQ(gui_kit::frame_pixel(29, 10 + gui_theme_t::gui_indicator_size.h - 1), color_idx_to_rgb(233));
    EXPECT_EQ(gui_kit::frame_pixel(11, 11), INK);
    EXPECT_EQ(gui_kit::frame_pixel(30, 11), 0); // nothing right of it
}

// Derives from the label fixture for its screen, theme defaults and INK, and adds only the image
// maker.
class gui_image_test : public gui_label_test {
protected:
    image_maker_t maker;
    // A w x h image of one colour at offset (ox, oy), registered.
    image_id make(int w, int h, int ox, int oy) {
        std::vector<PIXVAL> px((size_t)(w * h), INK);
        return maker.make(w, h, px, ox, oy)->get_id();
    }
};

TEST_F(gui_image_test, image_keeps_its_own_size) {
    const image_id id = make(6, 4, 3, 2);
    gui_image_t img(id);
    // 3 + 6 wide and 2 + 4 high, as the offset counts until its removal is asked for.
    EXPECT_EQ(img.get_size(), scr_size(9, 6)); // offset plus extent
    img.set_size(scr_size(100, 100));
    // An image sets its own size, so the 100 x 100 is ignored. The widget without an image at the
    // end does take the size it is given.
    EXPECT_EQ(img.get_size(), scr_size(9, 6));
    img.set_image(id, true);
    EXPECT_EQ(img.get_size(), scr_size(6, 4));
    EXPECT_EQ(img.get_min_size(), scr_size(6, 4));
    clear_frame();
    img.set_pos(scr_coord(20, 20));
    img.draw(scr_coord(0, 0));
    EXPECT_NE(gui_kit::frame_pixel(20, 20), 0); // the offset is removed
    // With the offset gone the 6 columns are 20 to 25, so 26 is the first one outside.
    EXPECT_EQ(gui_kit::frame_pixel(26, 20), 0);

    gui_image_t none;
    EXPECT_EQ(none.get_min_size(), scr_size(0, 0));
    none.set_size(scr_size(7, 8));
    EXPECT_EQ(none.get_size(), scr_size(7, 8));
}

TEST_F(gui_image_test, image_list_cells_clicks_and_hover) {
    const image_id id = make(4, 4, 0, 0);
    gui_image_list_t::image_data_t a, b, empty_cell, no_image;
    a.image = id;
    b.image = id;
    b.count = 3;
    empty_cell.image = id;
    empty_cell.count = -1;
    no_image.image = IMG_EMPTY;
    vector_tpl<gui_image_list_t::image_data_t*> entries;
    // The order gives the cell index: a is 0, b is 1, empty_cell is 2 and no_image is 3, laid out
    // two to a row.
    for (auto* e : {&a, &b, &empty_cell, &no_image}) entries.append(e);
    gui_image_list_t list(&entries);
    list.set_grid(scr_coord(16, 16));
    list.set_size(scr_size(2 * 16 + 8, 10));
    list.recalc_size();
    // Two 16-pixel columns plus a border of 4 on both sides give 40. Four entries need two rows,
    // so the height becomes 40 as well and the 10 is replaced.
    EXPECT_EQ(list.get_size(), scr_size(40, 2 * 16 + 8));
    // The first cell starts at 4 and the second at 20, so these points are the cells' top-left
    // corners. A cell with a negative count still has an index; one without an image has none.
    EXPECT_EQ(list.index_at(scr_coord(0, 0), 4, 4), 0);
    EXPECT_EQ(list.index_at(scr_coord(0, 0), 20, 4), 1);
    EXPECT_EQ(list.index_at(scr_coord(0, 0), 4, 20), 2);
    EXPECT_EQ(list.index_at(scr_coord(0, 0), 20, 20), -1); // no image
    EXPECT_EQ(list.index_at(scr_coord(0, 0), 3, 4), -1);   // border
    // The first argument is the list's position and is taken off the point: 104 - 100 = 4.
    EXPECT_EQ(list.index_at(scr_coord(100, 0), 104, 4), 0);

    struct rec_t : action_listener_t {
        std::vector<long> got;
        bool action_triggered(gui_action_creator_t*, value_t v) override {
            got.push_back(v.i);
            return true;
        }
    } rec;
    list.add_listener(&rec);
    event_t ev(EV_PRESS);
    ev.ev_code = BUTTON_LEFT;
    ev.mx = 20;
    ev.my = 4;
    EXPECT_TRUE(list.infowin_event(&ev));
    // x = 2 lies in the border, so the press is not taken.
    ev.mx = 2;
    EXPECT_FALSE(list.infowin_event(&ev));
    ev.ev_class = EV_RELEASE;
    ev.mx = 20;
    EXPECT_FALSE(list.infowin_event(&ev));
    // A single entry shows that neither the border press nor the release called the listener.
    EXPECT_EQ(rec.got, std::vector<long>{1});

    // The hovered cell gets a frame, unless its count is negative.
    const sint32 saved_x = sys_event.mx, saved_y = sys_event.my;
    list.set_pos(scr_coord(0, 0));
    // Cell 0 is an ordinary one and cell 2 has the count -1. Their tops are at 4 and 4 + 16 = 20.
    for (int cell : {0, 2}) {
        display_fillbox_wh_rgb(0, 0, 200, 60, 0, true);
        const int top = 4 + 16 * (cell / 2);
        // The list reads the hover position from the global event state, so the pointer is put 5
        // pixels inside the cell.
        sys_event.mx = 4 + 5;
        sys_event.my = top + 5;
        list.draw(scr_coord(0, 0));
        if (cell == 0) {
            EXPECT_EQ(gui_kit::frame_pixel(4 + 8, top), color_idx_to_rgb(233));
            EXPECT_NE(gui_kit::frame_pixel(4 + 2, top + 16 - 4 - 6), 0); // the image at its place
        } else {
            EXPECT_EQ(gui_kit::frame_pixel(4 + 8, top), 0);
            EXPECT_EQ(gui_kit::frame_pixel(4 + 2, top + 16 - 4 - 6), 0); // nothing at all
        }
    }
    // Other tests share this state, so the saved pointer position goes back.
    sys_event.mx = saved_x;
    sys_event.my = saved_y;
}

} // namespace
