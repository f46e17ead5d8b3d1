// The map enlargement window: sizes never below the world's, the combined preview with the old
// border and the unused fill, and the towns proposed for the added land.
#include <gtest/gtest.h>

#include "../world_fixture.h"
#include "dataobj/settings.h"
#include "display/colors.h"
#include "gui/enlarge_map_frame.h"
#include "gui/gui_theme.h"
#include "gui_test_kit.h"

namespace {

// Drives the enlargement window without showing it: type puts a number into an input and sends the
// action the window would get from it. Each test first makes a map, since the constructor takes
// its starting sizes from the world. The results are read from the window's settings copy, its
// inputs and the preview pixels.
class enlarge_map_test : public world_test_t {
protected:
    void SetUp() override {
        world_test_t::SetUp();
        font = gui_kit::start_screen(640, 480, "enlarge");
        gui_theme_t::init_gui_defaults();
    }
    void TearDown() override {
        destroy_all_win(true);
        process_kill_list();
        gui_kit::stop_screen(font);
        world_test_t::TearDown();
    }
    // Sends the value the input kept, which can differ from the one typed if the input limits it.
    static void type(enlarge_map_frame_t& w, gui_numberinput_t& inp, sint32 v) {
        inp.set_value(v);
        w.action_triggered(&inp, value_t((long)inp.get_value()));
    }
    std::string font;
};

TEST_F(enlarge_map_test, proposed_towns_keep_the_towns_per_square) {
    make_map(256, 256);
    world.get_settings().set_city_count(16);
    enlarge_map_frame_t w;
    EXPECT_EQ(w.inp_number_of_towns.get_value(), 0);
    const struct {
        sint32 x, y, towns;
    } cases[] = {{512, 512, 48}, {512, 256, 16}, {300, 256, 2}, {256, 256, 0}};
    // The world has 16 towns on 256x256. At 512x512 the same density gives 64, so 48 are new; at
    // 300x256 it gives 18.75, and the 2.75 new ones are cut to 2.
    for (const auto& c : cases) {
        type(w, w.inp_x_size, c.x);
        type(w, w.inp_y_size, c.y);
        EXPECT_EQ(w.get_settings().get_city_count(), c.towns) << c.x << "x" << c.y;
        EXPECT_EQ(w.inp_number_of_towns.get_value(), c.towns);
    }
    // A typed count holds until the next size change.
    type(w, w.inp_number_of_towns, 5);
    EXPECT_EQ(w.get_settings().get_city_count(), 5);
    // Doubling the width replaces the typed 5 by a new proposal: 32 towns in total less the 16
    // present.
    type(w, w.inp_x_size, 512);
    EXPECT_EQ(w.get_settings().get_city_count(), 16);
    // Never below the world's size.
    type(w, w.inp_y_size, 100);
    EXPECT_EQ(w.get_settings().get_size_y(), 256);
}

TEST_F(enlarge_map_test, preview_marks_the_old_border_and_fills_the_unused_part) {
    make_map(256, 256);
    enlarge_map_frame_t w;
    type(w, w.inp_x_size, 512);
    type(w, w.inp_y_size, 512);
    const PIXVAL border = color_idx_to_rgb(215);
    for (unsigned j : {0u, 20u, 31u}) EXPECT_EQ(w.get_preview().at(32, j), border) << j;
    for (unsigned i : {0u, 20u, 31u}) EXPECT_EQ(w.get_preview().at(i, 32), border) << i;
    EXPECT_NE(w.get_preview().at(31, 31), border);

    // Here one pixel stands for one square: the old edge is at pixel 32, the new map ends at 39,
    // and from 40 on there is only fill.
    make_map(32, 32);
    enlarge_map_frame_t small;
    type(small, small.inp_x_size, 40);
    type(small, small.inp_y_size, 40);
    const PIXVAL fill = color_idx_to_rgb(208);
    EXPECT_EQ(small.get_preview().at(32, 5), border);
    EXPECT_EQ(small.get_preview().at(5, 32), border);
    for (unsigned i : {40u, 61u}) {
        EXPECT_EQ(small.get_preview().at(i, 0), fill);
        EXPECT_EQ(small.get_preview().at(0, i), fill);
    }
}

TEST_F(enlarge_map_test, at_opening_the_square_world_shows_no_border) {
    make_map(256, 256);
    enlarge_map_frame_t w;
    const PIXVAL border = color_idx_to_rgb(215);
    for (unsigned j = 0; j < 62; j++)
        for (unsigned i = 0; i < 62; i++) ASSERT_NE(w.get_preview().at(i, j), border) << i << "," << j;
    EXPECT_EQ(w.get_settings().get_size_x(), 256);
}

} // namespace
