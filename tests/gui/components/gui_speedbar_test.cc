// Speed bar: stacked values from the start, the base limit, base 0 as 1, negative values, and
// the vertical bar filling from the bottom.
#include "gui/components/gui_speedbar.h"

#include <gtest/gtest.h>
#include <string>

#include "../gui_test_kit.h"
#include "display/colors.h"
#include "display/shapes.h"
#include "gui/gui_theme.h"

namespace {

constexpr PIXVAL RED = 0xF800, GREEN = 0x07E0;

class gui_speedbar_test : public ::testing::Test {
protected:
    std::string font;
    void SetUp() override {
        font = gui_kit::start_screen(200, 200, "speedbar");
        gui_theme_t::init_gui_defaults();
    }
    void TearDown() override { gui_kit::stop_screen(font); }

    // Colour runs of the bar's middle row (or column) as text: R, G, . (empty) or ? per pixel.
    std::string runs(gui_speedbar_t& bar, bool vertical) {
        display_fillbox_wh_rgb(0, 0, 200, 200, 0x1234, true);
        bar.draw(scr_coord(0, 0));
        const PIXVAL empty = color_idx_to_rgb(229);
        std::string s;
        const scr_size sz = bar.get_size();
        const int n = vertical ? sz.h : sz.w;
        for (int i = 0; i < n; i++) {
            const PIXVAL p = vertical ? gui_kit::frame_pixel(12, 10 + i) : gui_kit::frame_pixel(10 + i, 11);
            s += p == RED ? 'R' : p == GREEN ? 'G' : p == empty ? '.' : '?';
        }
        return s;
    }
};

TEST_F(gui_speedbar_test, values_stack_from_the_start_up_to_the_base) {
    struct row_t {
        sint32 base, first, second;
        const char* bar; // ten pixels wide
    };
    const row_t rows[] = {
        // The value added last (green) is drawn first; each segment leaves one pixel of the
        // background before the next.
        {100, 80, 30, "GGG?RRRR?."}, {100, 20, 30, "GGG?......"}, {100, 200, -5, "RRRRRRRRRR"},
        {100, -5, -5, ".........."}, {0, 1, 0, "RRRRRRRRRR"},
    };
    for (const row_t& r : rows) {
        gui_speedbar_t bar;
        sint32 a = r.first, b = r.second;
        bar.add_color_value(&a, RED);
        bar.add_color_value(&b, GREEN);
        bar.set_base(r.base);
        bar.init(scr_coord(10, 10), scr_size(10, 4));
        EXPECT_EQ(runs(bar, false), r.bar) << r.base << " " << r.first << " " << r.second;
    }
    gui_speedbar_t bar;
    bar.set_base(0);
    EXPECT_EQ(bar.get_base(), 1);
    EXPECT_EQ(bar.get_min_size(), gui_theme_t::gui_indicator_size);
    EXPECT_EQ(bar.get_max_size().h, gui_theme_t::gui_indicator_size.h);
}

TEST_F(gui_speedbar_test, a_vertical_bar_fills_from_the_bottom) {
    gui_speedbar_t bar;
    sint32 v = 50;
    bar.add_color_value(&v, RED);
    bar.set_vertical(true);
    bar.init(scr_coord(10, 10), scr_size(4, 10));
    EXPECT_EQ(runs(bar, true), "....?RRRRR");
    v = 100;
    EXPECT_EQ(runs(bar, true), "RRRRRRRRRR");
}

} // namespace
