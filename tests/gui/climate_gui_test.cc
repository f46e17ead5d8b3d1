// The climate window writes every change through and keeps its coupled limits: mountain height
// against roughness, the river lengths, the water level under the climates and the snowlines.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dataobj/environment.h"
#include "dataobj/settings.h"
#include "descriptor/ground_desc.h"
#include "gui/climate_gui.h"
#include "gui/gui_test_kit.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "jorplan.h"
#include "jorworld.h"

namespace {

// Each test builds a climate_gui_t over a settings_t, changes an input or calls the window, then
// reads the settings for what was stored and the inputs for the limits that followed. The window
// gets the address of the settings, so they have to outlive it. The global double_grounds is saved
// and put back because one test switches it.
class climate_gui_test : public ::testing::Test {
protected:
    void SetUp() override {
        gui_theme_t::init_gui_defaults();
        saved_double = ground_desc_t::double_grounds;
    }
    void TearDown() override { ground_desc_t::double_grounds = saved_double; }
    // Types v into inp as the user would: the input clamps, the window hears the result.
    static void type(climate_gui_t& w, gui_numberinput_t& inp, sint32 v) {
        inp.set_value(v);
        // The window gets the value read back from the input, not v, so a number beyond the limits
        // arrives already clamped.
        w.action_triggered(&inp, value_t((long)inp.get_value()));
    }
    // Asks for far less than the tested inputs allow, so the clamped result is the lower limit
    // itself. The input is left at that limit, so a test must read the shown value before calling
    // this.
    static sint32 lowest(gui_numberinput_t& inp) {
        inp.set_value(-100000);
        return inp.get_value();
    }
    static sint32 highest(gui_numberinput_t& inp) {
        inp.set_value(100000);
        return inp.get_value();
    }
    settings_t sets;
    bool saved_double = false;
};

TEST_F(climate_gui_test, mountain_height_and_roughness_limit_each_other) {
    const struct {
        bool height;
        sint32 value, other_max;
    } cases[] = {{true, 1000, 1}, {true, 0, 10}, {true, 150, 9}, {false, 10, 100}, {false, 0, 1000}};
    for (const auto& c : cases) {
        // Start from the other end so the typed value is within its limits.
        sets.set_map_roughness(0.4);
        sets.set_max_mountain_height(0);
        // Roughness 0.4 is 0 in its input and allows heights up to 1000; height 0 allows roughness
        // up to 10. So no typed value of the table is clamped on entry.
        climate_gui_t w(&sets);
        if (c.height) {
            type(w, w.mountain_height, c.value);
            EXPECT_EQ(sets.get_max_mountain_height(), c.value);
            EXPECT_EQ(highest(w.mountain_roughness), c.other_max) << c.value;
        } else {
            type(w, w.mountain_roughness, c.value);
            // The input counts steps of 0.05 above 0.4: 10 is stored as (10 + 8) / 20 = 0.9, and 0
            // as 0.4.
            EXPECT_DOUBLE_EQ(sets.get_map_roughness(), (c.value + 8) / 20.0);
            EXPECT_EQ(highest(w.mountain_height), c.other_max) << c.value;
        }
    }
}

TEST_F(climate_gui_test, river_lengths_keep_sixteen_apart_without_moving_the_other) {
    sets.set_min_river_length(16);
    sets.set_max_river_length(1024);
    climate_gui_t w(&sets);
    type(w, w.river_min, 1000);
    EXPECT_EQ(sets.get_min_river_length(), 1000);
    EXPECT_EQ(w.river_max.get_value(), 1024) << "the shown maximum stays until touched";
    EXPECT_EQ(lowest(w.river_max), 1016);
    // The first window stored 1000 as the minimum, which would rule out a maximum of 100. With 16
    // back, 100 is accepted and leaves 100 - 16 = 84 for the minimum.
    sets.set_min_river_length(16);
    climate_gui_t again(&sets);
    type(again, again.river_max, 100);
    EXPECT_EQ(highest(again.river_min), 84);
}

TEST_F(climate_gui_test, water_level_range_and_the_climates_above_it) {
    for (const bool doubled : {false, true}) {
        ground_desc_t::double_grounds = doubled;
        // The flag is set before the window is built. Doubling moves the lower limit from -20 to
        // -40 and leaves the upper one at 20.
        climate_gui_t w(&sets);
        EXPECT_EQ(lowest(w.water_level), doubled ? -40 : -20);
        EXPECT_EQ(highest(w.water_level), 20);
    }
    settings_t s;
    s.set_climate_border(1, 2);
    climate_gui_t w(&s);
    // Level 5 lies above the stored start 2 of climate 1. That climate's input is
    // climate_borders_ui[0], one index lower, and it has to rise with the water.
    type(w, w.water_level, 5);
    EXPECT_EQ(s.get_groundwater(), 5);
    EXPECT_EQ(w.climate_borders_ui[0].get_value(), 5);
    EXPECT_EQ(s.get_climate_border(1), 2) << "the stored start waits until its input is changed";
}

TEST_F(climate_gui_test, any_action_makes_the_summer_snowline_the_highest_climate) {
    // Climates 1 to 6 get -9 to -4. The 99 matches none of them, so a snowline worked out from the
    // climates can be told from the stored one.
    for (int k = 1; k <= 6; k++) sets.set_climate_border(k, (sint16)(k - 10));
    sets.set_climate_border(arctic_climate, 99);
    const bool lake_before = sets.is_lake();
    climate_gui_t w(&sets);
    EXPECT_STREQ(w.summer_snowline.get_text_pointer(), "99");
    w.action_triggered(&w.lake, value_t());
    EXPECT_NE(sets.is_lake(), lake_before);
    EXPECT_EQ(sets.get_climate_border(arctic_climate), 0) << "all negative gives 0";
    EXPECT_STREQ(w.summer_snowline.get_text_pointer(), "0");
    type(w, w.climate_borders_ui[3], 40);
    EXPECT_EQ(sets.get_climate_border(arctic_climate), 40);
    EXPECT_EQ(highest(w.snowline_winter), 40);
    EXPECT_EQ(lowest(w.snowline_winter), sets.get_groundwater() - 1);
}

TEST_F(climate_gui_test, a_river_count_from_outside_is_shown_not_written) {
    climate_gui_t w(&sets);
    sets.set_river_number(7);
    w.update_river_number(2000);
    EXPECT_EQ(w.river_n.get_value(), 1024);
    EXPECT_EQ(sets.get_river_number(), 7);
}

TEST_F(climate_gui_test, on_a_server_the_running_game_is_shown_read_only) {
    karte_t world;
    const uint16 saved_server = env_t::server;
    env_t::server = 13353;
    {
        climate_gui_t running(&world.get_settings());
        EXPECT_TRUE(running.is_read_only());
        EXPECT_FALSE(running.water_level.enabled());
        const sint16 before = world.get_settings().get_groundwater();
        // Calling the window directly bypasses the disabled input, so the window itself has to
        // refuse the change.
        running.action_triggered(&running.water_level, value_t(10L));
        EXPECT_EQ(world.get_settings().get_groundwater(), before);
        // The settings of the next game stay editable.
        climate_gui_t next(&sets);
        EXPECT_FALSE(next.is_read_only());
    }
    env_t::server = saved_server;
}

TEST_F(climate_gui_test, clicks_through_the_window_manager_write_through_at_once) {
    const std::string font = gui_kit::start_screen(800, 600, "climate clicks");
    gui_theme_t::init_gui_defaults();
    using gui_kit::along_t;
    const along_t LEFT = along_t::left, RIGHT = along_t::right;
    // The expected values follow from the start values set in the loop: the water level steps by 1
    // from -2, the height by 10 from 160, and the river number doubles from 16 to 32.
    const struct {
        const char* name;
        std::function<gui_component_t*(climate_gui_t&)> control;
        along_t where;
        std::function<bool()> changed;
    } cases[] = {
        {"water level up", [](climate_gui_t& w) { return &w.water_level; }, RIGHT,
         [this] { return sets.get_groundwater() == -1; }},
        {"water level down", [](climate_gui_t& w) { return &w.water_level; }, LEFT,
         [this] { return sets.get_groundwater() == -3; }},
        {"mountains higher by ten", [](climate_gui_t& w) { return &w.mountain_height; }, RIGHT,
         [this] { return sets.get_max_mountain_height() == 170; }},
        {"rivers doubled", [](climate_gui_t& w) { return &w.river_n; }, RIGHT,
         [this] { return sets.get_river_number() == 32; }},
        {"no trees", [](climate_gui_t& w) { return &w.no_tree; }, LEFT,
         [this] { return sets.is_no_trees(); }},
        {"lakes", [](climate_gui_t& w) { return &w.lake; }, LEFT, [this] { return !sets.is_lake(); }},
    };
    for (const auto& c : cases) {
        sets = settings_t();
        sets.set_groundwater(-2);
        sets.set_map_roughness(0.4);
        sets.set_max_mountain_height(160);
        sets.set_river_number(16);
        sets.set_no_trees(false);
        sets.set_lake(true);
        auto* w = new climate_gui_t(&sets);
        create_win(0, 0, w, w_info, magic_climate);
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.changed());
        gui_kit::click(w, c.control(*w), BUTTON_LEFT, c.where);
        EXPECT_TRUE(c.changed());
        // The window points to sets, so it is closed before the next round assigns new settings.
        destroy_all_win(true);
        process_kill_list();
    }
    gui_kit::stop_screen(font);
}

} // namespace
