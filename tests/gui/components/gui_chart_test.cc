// Chart: scaling with the common zero line, the axis labels with their suffixes and precision,
// the x labels by seed and direction, and the value of a pressed point as tooltip.
#include "gui/components/gui_chart.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "../gui_test_kit.h"
#include "dataobj/environment.h"
#include "display/shapes.h"
#include "display/text.h"
#include "gui/gui_theme.h"
#include "jorevent.h"

namespace {

sint64 times_ten(sint64 v) {
    return v * 10;
}

class gui_chart_test : public ::testing::Test {
protected:
    std::string font;
    int h = 0; // plot height of a 300 x 200 chart
    void SetUp() override {
        font = gui_kit::start_screen(400, 300, "chart");
        gui_theme_t::init_gui_defaults();
        const int lh = large_font_total_height;
        h = 200 - 6 - lh - lh / 2;
    }
    void TearDown() override {
        env_t::left_to_right_graphs = false;
        event_reset();
        gui_kit::stop_screen(font);
    }
};

struct scaled_t {
    sint64 baseline;
    float scale;
    std::string min, max;
};

scaled_t scale_of(const gui_chart_t& c) {
    scaled_t s;
    char lo[128] = "0", hi[128] = "0";
    c.calc_gui_chart_values(&s.baseline, &s.scale, lo, hi, 18);
    s.min = lo;
    s.max = hi;
    return s;
}

TEST_F(gui_chart_test, values_scale_around_a_common_zero_line) {
    const sint64 zeros[3] = {0, 0, 0};
    gui_chart_t chart;
    chart.set_size(scr_size(300, 200));
    chart.add_curve(1, zeros, 1, 0, 3, gui_chart_t::STANDARD, true, false, 0);
    scaled_t s = scale_of(chart);
    EXPECT_EQ(s.scale, 1.0f);
    EXPECT_EQ(s.baseline, h);
    EXPECT_EQ(s.min, "0");
    EXPECT_EQ(s.max, "0");

    // A table of two columns: money in hundredths and a plain count.
    const sint64 table[6] = {12300, 7, -5000, 40, 100, -9};
    gui_chart_t money;
    money.set_size(scr_size(300, 200));
    EXPECT_EQ(money.add_curve(1, table, 2, 0, 3, gui_chart_t::MONEY, true, false, 0), 0);
    s = scale_of(money);
    EXPECT_EQ(s.max, "123$");
    EXPECT_EQ(s.min, "-50$");
    EXPECT_FLOAT_EQ(s.scale, 173.0f / float(h));
    EXPECT_EQ(s.baseline, h - int(50 / s.scale));

    // The count's column joins; the precision is the curve's that set the last extreme.
    EXPECT_EQ(money.add_curve(2, table, 2, 1, 3, gui_chart_t::STANDARD, true, false, 1), 1);
    s = scale_of(money);
    EXPECT_EQ(s.max, "123$");
    EXPECT_EQ(s.min, "-50$");
    money.hide_curve(0);
    money.hide_curve(7); // beyond the curves: ignored
    s = scale_of(money);
    EXPECT_EQ(s.max, "40.0");
    EXPECT_EQ(s.min, "-9.0");

    const sint64 shares[2] = {4550, 10000};
    gui_chart_t percent;
    percent.set_size(scr_size(300, 200));
    percent.add_curve(1, shares, 1, 0, 2, gui_chart_t::PERCENT, true, false, 0);
    EXPECT_EQ(scale_of(percent).max, "100%");
    // A conversion replaces the division by 100.
    percent.remove_curves();
    percent.add_curve(1, shares, 1, 0, 2, gui_chart_t::PERCENT, true, false, 0, times_ten);
    EXPECT_EQ(scale_of(percent).max, "100,000%");
    EXPECT_EQ(percent.get_curve_count(), 1u);
}

TEST_F(gui_chart_test, x_labels_count_from_the_seed) {
    gui_chart_t chart;
    chart.set_dimension(12, 100);
    std::vector<int> months, years, reversed;
    for (int i = 0; i < 12; i++) months.push_back(chart.get_x_label(i));
    chart.set_seed(2023);
    for (int i = 0; i < 12; i++) years.push_back(chart.get_x_label(i));
    env_t::left_to_right_graphs = true;
    for (int i = 0; i < 12; i++) reversed.push_back(chart.get_x_label(i));
    EXPECT_EQ(months, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(years,
              (std::vector<int>{2023, 2022, 2021, 2020, 2019, 2018, 2017, 2016, 2015, 2014, 2013, 2012}));
    EXPECT_EQ(reversed,
              (std::vector<int>{2012, 2013, 2014, 2015, 2016, 2017, 2018, 2019, 2020, 2021, 2022, 2023}));
}

TEST_F(gui_chart_test, a_press_near_a_point_shows_its_value_until_the_mouse_moves) {
    const sint64 values[4] = {0, 5000, 10000, 2500};
    gui_chart_t chart;
    chart.set_size(scr_size(300, 200));
    chart.set_dimension(4, 100);
    chart.add_curve(1, values, 1, 0, 4, gui_chart_t::MONEY, true, true, 0);
    const scaled_t s = scale_of(chart);
    // Width 300: margin 50, area 240 wide, elements 80 apart; element 1 holds 50.
    const int x = 50 + 80, y = int(s.baseline) - int(50 / s.scale);

    event_t ev(EV_PRESS);
    ev.ev_code = BUTTON_LEFT;
    ev.mx = x;
    ev.my = y + 9;
    EXPECT_TRUE(chart.infowin_event(&ev));
    chart.draw(scr_coord(0, 0));
    EXPECT_STREQ(gui_chart_t::get_tooltip_text(), "50$");

    event_t move(EV_MOVE);
    chart.infowin_event(&move);
    EXPECT_STREQ(gui_chart_t::get_tooltip_text(), "");
    chart.infowin_event(&ev);
    chart.draw(scr_coord(0, 0));

    // Too far above the point: no value.
    ev.my = y - 10;
    chart.infowin_event(&move);
    chart.infowin_event(&ev);
    chart.draw(scr_coord(0, 0));
    EXPECT_STREQ(gui_chart_t::get_tooltip_text(), "");

    // Newest at the right: element 2 (100) now lies where element 1 was before.
    env_t::left_to_right_graphs = true;
    ev.mx = 50 + 80;
    ev.my = int(s.baseline) - int(100 / s.scale);
    chart.infowin_event(&ev);
    chart.draw(scr_coord(0, 0));
    EXPECT_STREQ(gui_chart_t::get_tooltip_text(), "100$");
}

} // namespace

namespace {

uint64 pixel_digest(const std::vector<PIXVAL>& px) {
    uint64 h = 1469598103934665603ull;
    for (PIXVAL p : px) h = (h ^ p) * 1099511628211ull;
    return h;
}

} // namespace

// Flat and sloped stretches, the zero line, grid and labels in both directions, whole and cut
// by a clip rectangle through the middle of flat stretches: pinned pixels.
TEST_F(gui_chart_test, golden_pixels_of_flat_and_sloped_curves) {
    const sint64 money[12] = {4000, 4000, 4000, -2000, -2000, 7000, 7000, 7000, 0, 0, 1500, 1500};
    const sint64 count[12] = {3, 3, 9, 9, 9, 1, 1, 4, 4, 4, 4, 8};
    const struct {
        bool ltr;
        scr_rect clip;
        uint64 digest;
    } rows[] = {
        {false, scr_rect(0, 0, 400, 300), 15635774906025373397ull},
        {true, scr_rect(0, 0, 400, 300), 17983457134846605990ull},
        {false, scr_rect(113, 37, 151, 101), 12190671091130746353ull},
        {true, scr_rect(97, 60, 170, 90), 12678307531314485475ull},
    };
    // One chart for all rows: its formatted labels must follow the direction.
    gui_chart_t chart;
    chart.set_pos(scr_coord(20, 30));
    chart.set_size(scr_size(340, 220));
    chart.set_dimension(12, 100);
    chart.set_seed(2023);
    chart.set_background(0x8410);
    chart.add_curve(0xF800, money, 1, 0, 12, gui_chart_t::MONEY, true, true, 0);
    chart.add_curve(0x001F, count, 1, 0, 12, gui_chart_t::STANDARD, true, true, 0);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.ltr ? "left to right" : "right to left");
        env_t::left_to_right_graphs = r.ltr;
        display_fillbox_wh_rgb(0, 0, 400, 300, 0, false);
        display_set_clip_wh(r.clip.x, r.clip.y, r.clip.w, r.clip.h);
        chart.draw(scr_coord(0, 0));
        display_set_clip_wh(0, 0, 400, 300);
        const std::vector<PIXVAL> px = gui_kit::frame_pixels();
        EXPECT_EQ(pixel_digest(px), r.digest);
    }
}
