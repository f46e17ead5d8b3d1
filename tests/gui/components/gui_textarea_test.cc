// Text areas: the size of the plain text area and its drawing off screen, and the fixed-width
// area's wrapping (breaks, cut words, empty lines, the reserved corner), read back from the frame.
#include "gui/components/gui_textarea.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "../gui_test_kit.h"
#include "display/shapes.h"
#include "display/text.h"
#include "gui/components/gui_fixedwidth_textarea.h"
#include "gui/gui_theme.h"
#include "utils/cbuffer.h"

namespace {

constexpr int G = gui_kit::GLYPH_ADVANCE;
constexpr PIXVAL BACK = 0x1234;

class gui_textarea_test : public ::testing::Test {
protected:
    std::string font;
    int H = 0;
    void SetUp() override {
        font = gui_kit::start_screen(400, 300, "textarea");
        gui_theme_t::init_gui_defaults();
        H = large_font_total_height;
        display_fillbox_wh_rgb(0, 0, 400, 300, BACK, true);
    }
    void TearDown() override { gui_kit::stop_screen(font); }

    // The drawn lines as text: '#' for a glyph cell, ' ' for an empty one, trailing blanks cut.
    std::vector<std::string> lines_drawn(int lines, int cells) {
        std::vector<std::string> out;
        for (int l = 0; l < lines; l++) {
            std::string s;
            for (int c = 0; c < cells; c++) {
                bool ink = false;
                for (int y = l * H; y < (l + 1) * H && !ink; y++) {
                    for (int x = c * G; x < (c + 1) * G && !ink; x++) {
                        ink = gui_kit::frame_pixel(x, y) == gui_theme_t::gui_color_text;
                    }
                }
                s += ink ? '#' : ' ';
            }
            s.erase(s.find_last_not_of(' ') + 1);
            out.push_back(s);
        }
        return out;
    }
};

TEST_F(gui_textarea_test, a_text_area_takes_the_size_of_its_lines) {
    cbuffer_t buf;
    gui_textarea_t area(&buf);
    EXPECT_EQ(area.get_size(), scr_size(11, 0));
    buf.append("one\n");
    area.recalc_size();
    EXPECT_EQ(area.get_size(), scr_size(3 * G + 10, H));
    buf.append("\nfive5");
    EXPECT_EQ(area.calc_size(), scr_size(5 * G + 10, 3 * H));
    EXPECT_EQ(area.get_min_size(), area.get_max_size());

    cbuffer_t other;
    other.append("x");
    area.set_buf(&other);
    EXPECT_EQ(area.get_size(), scr_size(G + 10, H));
}

TEST_F(gui_textarea_test, lines_off_screen_are_measured_but_not_drawn) {
    cbuffer_t buf;
    buf.append("a much longer first line\nb");
    gui_textarea_t area(&buf);
    area.set_size(scr_size(20, 0));
    // Both lines lie far above the screen: measured, so the area widens, but not drawn.
    area.draw(scr_coord(0, -1000));
    EXPECT_EQ(area.get_size().w, 24 * G + 10);
    EXPECT_EQ(area.get_size().h, 2 * H);
    area.draw(scr_coord(0, -40 * H));
    EXPECT_EQ(area.get_size().w, 24 * G + 10); // never narrower
    for (int x = 0; x < 400; x++) EXPECT_EQ(gui_kit::frame_pixel(x, 2), BACK) << x;

    display_fillbox_wh_rgb(0, 0, 400, 300, BACK, true);
    area.draw(scr_coord(0, 0));
    EXPECT_EQ(lines_drawn(2, 30), (std::vector<std::string>{"# #### ###### ##### ####", "#"}));
}

TEST_F(gui_textarea_test, fixed_width_wrapping) {
    struct row_t {
        const char* text;
        int cells;         // width in glyph cells
        scr_size reserved; // in cells and lines
        std::vector<std::string> lines;
    };
    const row_t rows[] = {
        {"aaa bbb", 5, {0, 0}, {"###", "###"}},
        // A word longer than the width is cut; the rest starts the next line.
        {"abcdefghij", 5, {0, 0}, {"#####", "#####"}},
        {"a\n\nb", 9, {0, 0}, {"#", "", "#"}},
        // A final newline or space leaves one more, empty line.
        {"abc\n", 9, {0, 0}, {"###", ""}},
        {"abc ", 9, {0, 0}, {"###", ""}},
        {"abc", 9, {0, 0}, {"###"}},
        // A reserved corner two lines high: the first two lines wrap at half the width.
        {"aaa bbb ccc ddd eee", 10, {5, 2}, {"###", "###", "### ###", "###"}},
        {"aaa bbb ccc ddd eee", 10, {5, 1}, {"###", "### ###", "### ###"}},
        // No width at all: one character a line, never a stall.
        {"abc", 0, {0, 0}, {"", "", ""}},
    };
    for (const row_t& r : rows) {
        display_fillbox_wh_rgb(0, 0, 400, 300, BACK, true);
        cbuffer_t buf;
        buf.append(r.text);
        gui_fixedwidth_textarea_t area(&buf, 0);
        area.set_width(r.cells * G);
        area.set_reserved_area(scr_size(r.reserved.w * G, r.reserved.h * H));
        area.recalc_size();
        EXPECT_EQ(area.get_size(), scr_size(r.cells * G, int(r.lines.size()) * H)) << r.text;
        area.draw(scr_coord(0, 0));
        if (r.cells > 0) {
            std::vector<std::string> expected = r.lines;
            expected.push_back(""); // nothing below the text
            EXPECT_EQ(lines_drawn(int(expected.size()), 12), expected) << r.text;
        }
    }
}

TEST_F(gui_textarea_test, fixed_width_sizes_cover_the_reserved_corner) {
    cbuffer_t buf;
    gui_fixedwidth_textarea_t area(&buf, 100);
    EXPECT_EQ(area.get_size(), scr_size(100, 0));
    area.set_reserved_area(scr_size(120, 30));
    area.set_reserved_area(scr_size(-1, 5)); // ignored
    EXPECT_EQ(area.get_min_size(), scr_size(120, 30));
    buf.append("x");
    EXPECT_EQ(area.get_max_size(), scr_size(120, 30));
    area.set_width(0); // ignored
    EXPECT_EQ(area.get_size().w, 100);
}

} // namespace
