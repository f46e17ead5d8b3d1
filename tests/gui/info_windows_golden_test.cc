// Golden frames of the information windows on an off-screen frame with the fixed-metric font:
// an object window beside its view at 32, 64 and 128-pixel tiles over the demo world, and the
// traffic light's grid. Each frame is pinned by its pixel digest; JOR_KEEP_GOLDEN=prefix writes
// the PNGs for looking at.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "boden/grund.h"
#include "dataobj/environment.h"
#include "display/jorgraph.h"
#include "display/viewport.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "gui/obj_info.h"
#include "gui/trafficlight_info.h"
#include "demo_screen.h"
#include "gui_test_kit.h"
#include "jorworld.h"
#include "obj/label.h"
#include "../display/display_fixture.h"
#include "../generated_world.h"
#include "info_world.h"
#include "theme_images_aside.h"

namespace {

constexpr int W = 480, H = 320;

// Draws f's body at (10, 10) on a cleared frame, with the views' background pinned; the PNG
// round trip and the digest.
uint64 golden(gui_frame_t* f, const std::string& name) {
    const PIXVAL saved_background = env_t::background_color;
    const auto saved_underground = grund_t::underground_mode;
    env_t::background_color = 0;
    grund_t::underground_mode = grund_t::ugm_none;
    demo_screen::clear();
    f->draw(scr_coord(10, 10), f->get_windowsize());
    env_t::background_color = saved_background;
    grund_t::underground_mode = saved_underground;
    return gui_kit::golden_frame_digest(name, W, H);
}

class object_window_golden_test : public ::testing::Test {
protected:
    theme_images_aside_t no_skins;
    std::unique_ptr<karte_t> world;

    static void SetUpTestSuite() { demo_screen::open(W, H, "info"); }
    static void TearDownTestSuite() { demo_screen::close(); }
    void SetUp() override {
        gui_theme_t::init_gui_defaults();
        world = std::make_unique<karte_t>();
        generated_world::make(*world, 8, 8);
        world->get_viewport()->metrics_updated();
        win_set_world(world.get());
    }
    void TearDown() override {
        demo_screen::end_test();
        win_set_world(nullptr);
        world.reset();
    }
};

TEST_F(object_window_golden_test, object_window_beside_its_view_by_tile_width) {
    grund_t* gr = world->lookup_kartenboden(koord(3, 3));
    label_t* mark = new label_t(gr->get_pos(), nullptr, "Quay");
    gr->obj_add(mark);
    struct {
        sint16 raster;
        uint64 digest;
    } cases[] = {{32, 6499939206455939758ull}, {64, 12703793853284752517ull}, {128, 8273274202137440768ull}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raster);
        display_set_base_raster_width(c.raster);
        obj_infowin_t win(mark);
        const uint64 d = golden(&win, "object_" + std::to_string(c.raster));
        // The view's corner lies at the text's right edge.
        EXPECT_EQ(win.get_embedded()->get_pos().x + win.get_embedded()->get_size().w, win.get_width());
        // Pinned after looking at the dumps.
        EXPECT_EQ(d, c.digest);
    }
    display_set_base_raster_width(64);
}

class traffic_light_golden_test : public info_world_test {
protected:
    theme_images_aside_t no_skins;
    static std::string font;
    static void SetUpTestSuite() { font = gui_kit::start_screen(W, H, "light"); }
    static void TearDownTestSuite() { gui_kit::stop_screen(font); }
};

std::string traffic_light_golden_test::font;

TEST_F(traffic_light_golden_test, traffic_light_grid) {
    roadsign_t* light = light_at(6, 6, company(0));
    light->set_ticks_ns(20);
    light->set_ticks_ow(30);
    light->set_ticks_offset(4);
    light->set_open_direction(0x5A);
    light->show_info();
    auto* win = window_of<trafficlight_info_t>(light);
    ASSERT_NE(win, nullptr);
    // Row by row the boxes lie below the number fields, the east-west column to the right.
    EXPECT_GT(win->get_direction(0).get_pos().y, win->get_ns().get_pos().y);
    EXPECT_GT(win->get_direction(1).get_pos().y, win->get_direction(0).get_pos().y);
    EXPECT_EQ(win->get_direction(4).get_pos().y, win->get_direction(0).get_pos().y);
    EXPECT_GT(win->get_direction(4).get_pos().x, win->get_direction(0).get_pos().x);
    EXPECT_EQ(golden(win, "traffic_light"), 1840107828048323775ull) << "pinned after looking at the dump";
    display_set_clip_wh(0, 0, W, H, 0);
}

} // namespace
