// Map preview: a fixed 64 x 64 component whose frame and picture land where they belong.
#include "gui/components/gui_map_preview.h"

#include <gtest/gtest.h>
#include <string>

#include "../gui_test_kit.h"
#include "display/colors.h"
#include "display/shapes.h"
#include "gui/components/gui_aligned_container.h"
#include "gui/gui_theme.h"

namespace {

TEST(gui_map_preview_test, stays_64_square_and_draws_its_picture_inside_the_frame) {
    const std::string font = gui_kit::start_screen(200, 200, "mappreview");
    gui_theme_t::init_gui_defaults();
    gui_map_preview_t preview;
    EXPECT_EQ(preview.get_size(), scr_size(64, 64));
    EXPECT_EQ(preview.get_min_size(), scr_size(64, 64));
    EXPECT_EQ(preview.get_max_size(), scr_size(64, 64));

    // The known background tells an unpainted interior from a filled one: without map data the
    // inner corner must keep 0x1234.
    display_fillbox_wh_rgb(0, 0, 200, 200, 0x1234, true);
    preview.set_pos(scr_coord(10, 20));
    preview.draw(scr_coord(5, 5));
    // Position plus draw offset gives the frame's top left pixel: 10 + 5 = 15 across, 20 + 5 = 25
    // down.
    EXPECT_EQ(gui_kit::frame_pixel(15, 25), color_idx_to_rgb(229));
    EXPECT_EQ(gui_kit::frame_pixel(15 + 63, 25 + 63), color_idx_to_rgb(233));
    EXPECT_EQ(gui_kit::frame_pixel(16, 26), 0x1234);

    // One pixel of frame on each side leaves 64 - 2 = 62 for the picture; the different colour in
    // its last cell exposes a shifted or cropped copy.
    array2d_tpl<PIXVAL> map(62, 62);
    map.init(0x001F);
    map.at(61, 61) = 0xF800;
    preview.set_map_data(&map);
    preview.draw(scr_coord(5, 5));
    EXPECT_EQ(gui_kit::frame_pixel(16, 26), 0x001F);
    EXPECT_EQ(gui_kit::frame_pixel(16 + 61, 26 + 61), 0xF800);
    // The picture ends at 16 + 61 = 77 across, so the frame at 78 must keep its colour.
    EXPECT_EQ(gui_kit::frame_pixel(15 + 63, 25 + 63), color_idx_to_rgb(233));
    gui_kit::stop_screen(font);
}

} // namespace
