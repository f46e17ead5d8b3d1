// Chart toggles: a button shows and hides its curve, and the pressed states survive a savegame,
// with extra stored entries read and dropped.
#include "gui/components/gui_button_to_chart_array.h"

#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "dataobj/loadsave.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_chart.h"

namespace {

// Buttons are tied to the curves of a chart, their pressed states are written to a savegame, and a
// second, smaller set of buttons reads them back. The two scopes share nothing but the file, so
// whatever the second chart shows must come from loading. The first scope has to close the file
// before the second opens it.
TEST(gui_button_to_chart_test, toggles_curves_and_restores_them_from_a_savegame) {
    const sint64 values[2] = {1, 2};
    // The process id in the name keeps test processes running at the same time off each other's
    // file.
    const std::string path = ::testing::TempDir() + "jor_chart_buttons_" + std::to_string(getpid()) + ".sve";

    {
        gui_chart_t chart;
        button_t b[3];
        gui_button_to_chart_array_t ties;
        for (int i = 0; i < 3; i++) {
            b[i].init(button_t::box_state, "x");
            ties.append(new gui_button_to_chart_t(&b[i], &chart,
                                                  chart.add_curve(1, values, 1, 0, 2, 0, false, false, 0)));
        }
        // The listener value is 0 in both calls, so the curve's visibility follows the button's
        // pressed flag and not the value passed.
        b[0].pressed = true;
        b[0].call_listeners(value_t(0L));
        EXPECT_TRUE(chart.get_curve(0).show);
        b[0].pressed = false;
        b[0].call_listeners(value_t(0L));
        EXPECT_FALSE(chart.get_curve(0).show);
        // Another creator's action changes nothing.
        ties[1]->action_triggered(&b[0], value_t(0L));
        EXPECT_FALSE(chart.get_curve(1).show);

        // No listener is called here: the flags alone are stored, as false, true, true.
        b[1].pressed = b[2].pressed = true;
        loadsave_t file;
        ASSERT_TRUE(file.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.120.8"));
        ties.rdwr(&file);
        ASSERT_EQ(file.close(), nullptr);
    }
    {
        // Two buttons only: the third entry is read and dropped.
        gui_chart_t chart;
        button_t b[2];
        gui_button_to_chart_array_t ties;
        for (int i = 0; i < 2; i++) {
            b[i].init(button_t::box_state, "x");
            ties.append(new gui_button_to_chart_t(&b[i], &chart,
                                                  chart.add_curve(1, values, 1, 0, 2, 0, false, false, 0)));
        }
        loadsave_t file;
        ASSERT_TRUE(file.rd_open(path.c_str()));
        ties.rdwr(&file);
        EXPECT_FALSE(file.is_error());
        file.close();
        EXPECT_FALSE(b[0].pressed);
        EXPECT_FALSE(chart.get_curve(0).show);
        EXPECT_TRUE(b[1].pressed);
        // The test calls no listener after loading either, so reading the states must itself
        // update the curves.
        EXPECT_TRUE(chart.get_curve(1).show);
    }
    remove(path.c_str());
}

} // namespace
