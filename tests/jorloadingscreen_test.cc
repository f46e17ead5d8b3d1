#include "jorloadingscreen.h"

#include <string>

#include "dataobj/environment.h"
#include "demo_pakset.h"
#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "display/colors.h"
#include "display/jorgraph.h"
#include "display/shapes.h"
#include "display/text.h"
#include "jorticker.h"
#include "platform_fixture.h"
#include "utils/log_capture.h"

namespace {

class LoadingScreenTest : public platform_test_t {
protected:
    static constexpr int W = 640, H = 480;
    std::string saved_font;

    void SetUp() override {
        platform_test_t::SetUp();
        saved_font = env_t::fontname;
        env_t::fontname = JOR_BUILD_DIR "/font/prop.fnt"; // made by the build
        jorgraph_init(W, H, 0);
        ASSERT_TRUE(is_display_init());
        // Forget what opening the window announced.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        env_t::quit_jorvalund = false;
    }
    void TearDown() override {
        jorgraph_exit();
        env_t::fontname = saved_font;
        env_t::quit_jorvalund = false;
        platform_test_t::TearDown();
    }
    static PIXVAL pixel(int x, int y) { return display_get_textur()[y * display_get_row_length() + x]; }
    static PIXVAL& pixel_ref(int x, int y) { return display_get_textur()[y * display_get_row_length() + x]; }
    // Top of the bar's frame.
    static int bar_top() {
        const int hb = large_font_total_height + 10 < 20 ? 20 : large_font_total_height + 10;
        return display_get_height() / 2 - hb / 2;
    }
};

TEST_F(LoadingScreenTest, BarGrowsWithProgress) {
    loadingscreen_t ls("Loading", 100);
    const int y = bar_top() + 6;
    const int left = W / 4;
    ls.set_progress(50); // half of the bar: 160 of 320 pixels
    EXPECT_EQ(pixel(left + 1, y), color_idx_to_rgb(147));
    EXPECT_EQ(pixel(left + 159, y), color_idx_to_rgb(147));
    EXPECT_EQ(pixel(left + 161, y), color_idx_to_rgb(213));

    // A step that leaves the bar's pixel length alone draws nothing.
    pixel_ref(left + 161, y) = 0x1234;
    ls.set_progress(50);
    EXPECT_EQ(pixel(left + 161, y), 0x1234);
    ls.set_progress(51); // 163 pixels
    EXPECT_EQ(pixel(left + 161, y), color_idx_to_rgb(147));
}

TEST_F(LoadingScreenTest, NoMaximumDrawsAnEmptyBarAndTooMuchIsLogged) {
    {
        loadingscreen_t empty("Nothing", 0);
        empty.set_progress(5);
        EXPECT_EQ(pixel(W / 4 + 1, bar_top() + 6), color_idx_to_rgb(213));
    }
    log_capture_t log(1);
    loadingscreen_t ls("Loading", 100, false, true);
    ls.set_progress(150);
    EXPECT_EQ(ls.get_progress(), 150u);
    EXPECT_EQ(pixel(W / 4 + 400, bar_top() + 6), color_idx_to_rgb(147)); // drawn beyond the frame
    EXPECT_NE(log.text().find("too much progress: actual = 150 max = 100"), std::string::npos);
}

TEST_F(LoadingScreenTest, AnInfoLineIsDrawnAtOnceAboveTheBar) {
    display_fillbox_wh_rgb(0, 0, W, H, 0x1234, true);
    loadingscreen_t ls("Loading map ...", 100, false, true);
    ls.set_progress(50);
    auto info_pixels = [] {
        int n = 0;
        for (int y = bar_top() - large_font_total_height - 1; y < bar_top(); y++)
            for (int x = W / 4; x < 3 * W / 4; x++) n += pixel(x, y) != 0x1234;
        return n;
    };
    EXPECT_EQ(info_pixels(), 0);
    // Work that moves no bar shows its name as soon as it begins.
    ls.set_info("Calculating textures");
    ls.display();
    EXPECT_GT(info_pixels(), 0);
}

TEST_F(LoadingScreenTest, DarkensUnlessItContinuesAnEarlierScreen) {
    display_fillbox_wh_rgb(0, 0, W, H, 0xFFFF, true);
    { loadingscreen_t second("Again", 10, false, true); }
    EXPECT_EQ(pixel(5, 5), 0xFFFF);
    { loadingscreen_t first("First", 10); }
    EXPECT_NE(pixel(5, 5), 0xFFFF);
}

// The demo set's big logo stands whole above the bar, its four quarters two by two from the
// screen's middle less one quarter's width, a quarter of the screen down less that width.
TEST_F(LoadingScreenTest, TheBigLogoStandsAboveTheBarInItsFourQuarters) {
    demo_pakset::unloaded_around_t unloaded;
    obj_reader_t::read_file((demo_pakset::folder() + "symbol.BigLogo.pak").c_str());
    ASSERT_NE(skinverwaltung_t::biglogosymbol, nullptr);
    ASSERT_EQ(skinverwaltung_t::biglogosymbol->get_count(), 4u);
    display_fillbox_wh_rgb(0, 0, W, H, 0, true);
    {
        loadingscreen_t without("Loading", 100, false);
        EXPECT_EQ(pixel(W / 2, H / 4), 0) << "no logo unless asked for";
    }
    display_fillbox_wh_rgb(0, 0, W, H, 0, true);
    loadingscreen_t ls("Loading", 100, true);
    const int w = 96, x = W / 2 - w, y = H / 4 - w < 0 ? 1 : H / 4 - w;
    // The plate fills each quarter's outer corner, the ring crosses the middle of each edge.
    for (const auto& [px, py] :
         {std::pair{x, y}, {x + 2 * w - 1, y}, {x, y + 2 * w - 1}, {x + 2 * w - 1, y + 2 * w - 1}})
        EXPECT_NE(pixel(px, py), 0) << px << "," << py;
    EXPECT_EQ(pixel(x - 1, y + w), 0);
    EXPECT_EQ(pixel(x + 2 * w, y + w), 0);
    EXPECT_EQ(pixel(x + 3, y + w), pixel(x + 2 * w - 4, y + w)) << "the ring on both sides";
    EXPECT_LT(y + 2 * w, bar_top()) << "above the bar";
}

TEST_F(LoadingScreenTest, KeysAndResizesAreKeptForLaterClicksAreLost) {
    ticker::set_redraw_all(false);
    {
        loadingscreen_t ls("Loading", 10);
        push_key(SDLK_ESCAPE);
        ls.set_progress(1);
        push_button(true, SDL_BUTTON_LEFT, 10, 10);
        ls.set_progress(2);
        push_button(false, SDL_BUTTON_LEFT, 10, 10);
        ls.set_progress(3);
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        e.window.data1 = 800;
        e.window.data2 = 500;
        push(e);
        ls.set_progress(4);
        // Drop the window system's echo of the new size.
        SDL_PumpEvents();
        SDL_FlushEvent(SDL_WINDOWEVENT);
        EXPECT_EQ(display_get_width(), 800);
        EXPECT_EQ(display_get_height(), 500);
        EXPECT_EQ(pixel(2, 2), color_idx_to_rgb(240)); // the new screen is cleared
        push_text("x");
        ls.set_progress(5);
        SDL_zero(e);
        e.type = SDL_QUIT;
        push(e);
        ls.set_progress(6);
        EXPECT_TRUE(env_t::quit_jorvalund); // the loading itself goes on
        ls.set_progress(10);
        // Nothing reaches the program before the screen ends.
        EXPECT_EQ(poll().ev_class, EV_NONE);
    }
    EXPECT_TRUE(ticker::get_redraw_all());
    event_t ev = poll();
    EXPECT_EQ(ev.ev_class, EV_KEYBOARD);
    EXPECT_EQ(ev.ev_code, KEYCODE_ESCAPE);
    ev = poll();
    EXPECT_EQ(ev.ev_class, EV_SYSTEM);
    EXPECT_EQ(ev.ev_code, SYSCODE_RESIZED);
    EXPECT_EQ(ev.size_x, 800);
    ev = poll();
    EXPECT_EQ(ev.ev_class, EV_KEYBOARD);
    EXPECT_EQ(ev.ev_code, (uint32)'x');
    EXPECT_EQ(poll().ev_class, EV_NONE);
}

TEST(LoadingScreenWithoutDisplay, ProgressIsIgnored) {
    ASSERT_FALSE(is_display_init());
    loadingscreen_t ls("Headless", 10);
    ls.set_progress(3);
    EXPECT_EQ(ls.get_progress(), 0u);
}

} // namespace
