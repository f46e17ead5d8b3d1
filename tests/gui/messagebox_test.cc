// News windows over a tiny generated world on an off-screen frame: their pictures and views,
// sizes by tile raster, rotation, the fatal window's width, the world's messages opening them,
// and golden PNG frames of a picture and a located news window, made and checked here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "dataobj/environment.h"
#include "descriptor/ground_desc.h"
#include "descriptor/reader/obj_reader.h"
#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "display/colors.h"
#include "display/jorgraph.h"
#include "display/text.h"
#include "display/viewport.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "gui/messagebox.h"
#include "gui_test_kit.h"
#include "jorevent.h"
#include "jormesg.h"
#include "jorworld.h"
#include "utils/log_capture.h"
#include "../demo_pakset.h"
#include "../display/display_fixture.h"
#include "../generated_world.h"

namespace {

constexpr int W = 640, H = 480;

class news_window_test : public ::testing::Test {
protected:
    static std::string font;
    std::unique_ptr<karte_t> world;

    static void SetUpTestSuite() {
        font = gui_kit::start_screen(W, H, "news");
        log_capture_t log(4);
        ASSERT_TRUE(demo_pakset::load());
        ASSERT_TRUE(obj_reader_t::finish_loading());
    }
    static void TearDownTestSuite() {
        ground_desc_t::world = nullptr;
        gui_kit::stop_screen(font);
        obj_reader_t::unload_all();
        display_set_base_raster_width(16);
        current_tile_raster_width = 16;
    }
    void SetUp() override {
        gui_theme_t::init_gui_defaults();
        env_t::default_window_title_color = get_system_color(0xD7, 0x6B, 0x00);
        world = std::make_unique<karte_t>();
        generated_world::make(*world, 8, 8);
        world->get_viewport()->metrics_updated();
        win_set_world(world.get());
    }
    void TearDown() override {
        destroy_all_win(true);
        process_kill_list();
        win_set_world(nullptr);
        world.reset();
        display_set_clip_wh(0, 0, W, H, 0);
    }
    static void clear_frame() {
        std::fill(fake_platform_t::buffer.begin(), fake_platform_t::buffer.end(), 0);
    }
    // Draws only the window's body (the title bar belongs to the window manager) at x, y.
    static void draw_body(gui_frame_t* f, int x, int y) {
        clear_frame();
        f->draw(scr_coord((scr_coord_val)x, (scr_coord_val)y), f->get_windowsize());
    }
    // Writes the frame as PNG, reads it back and compares; the pixels are returned.
    static std::vector<PIXVAL> golden(const char* name) {
        const std::vector<PIXVAL> px = gui_kit::frame_pixels();
        const std::string png =
            ::testing::TempDir() + "jor_news_" + name + "_" + std::to_string(getpid()) + ".png";
        EXPECT_TRUE(gui_kit::write_png(png, W, H, px));
        int w = 0, h = 0;
        std::vector<PIXVAL> back;
        EXPECT_TRUE(gui_kit::read_png(png, w, h, back));
        if (const char* keep = getenv("JOR_KEEP_GOLDEN"))
            gui_kit::write_png(std::string(keep) + name + ".png", W, H, px);
        remove(png.c_str());
        EXPECT_EQ(w, W);
        EXPECT_EQ(h, H);
        EXPECT_TRUE(back == px) << "the PNG must give the frame back";
        return px;
    }
    // The top-left corner of a frame of size s drawn light at the top left and dark at the bottom
    // right; (-1, -1) when there is none.
    static scr_coord find_box(scr_size s) {
        for (int y = 0; y + s.h <= H; y++)
            for (int x = 0; x + s.w <= W; x++)
                if (gui_kit::frame_pixel(x, y) == color_idx_to_rgb(229) &&
                    gui_kit::frame_pixel(x + s.w - 1, y + s.h - 1) == color_idx_to_rgb(233))
                    return scr_coord((scr_coord_val)x, (scr_coord_val)y);
        return scr_coord(-1, -1);
    }
    static size_t count(int x0, int y0, int w, int h, PIXVAL c) {
        size_t n = 0;
        for (int y = y0; y < y0 + h; y++)
            for (int x = x0; x < x0 + w; x++) n += gui_kit::frame_pixel(x, y) == c;
        return n;
    }
};

std::string news_window_test::font;

TEST_F(news_window_test, pictures_come_from_the_message_skin_or_the_caller_and_an_empty_one_gives_text_only) {
    ASSERT_NE(skinverwaltung_t::meldungsymbol, nullptr);
    const image_id symbol = skinverwaltung_t::meldungsymbol->get_image_id(0);
    ASSERT_NE(symbol, IMG_EMPTY);
    news_img with_skin("Hello");
    EXPECT_EQ(with_skin.get_image(), symbol);
    EXPECT_STREQ(with_skin.get_text(), "Hello");
    EXPECT_EQ(with_skin.get_titlecolor(), (FLAGGED_PIXVAL)env_t::default_window_title_color);

    news_img plain("Hello", IMG_EMPTY, 0x1234);
    EXPECT_EQ(plain.get_image(), IMG_EMPTY);
    EXPECT_EQ(plain.get_embedded(), nullptr);
    EXPECT_EQ(plain.get_titlecolor(), 0x1234u);
    // The picture takes room: the window with it is at least as tall as the picture.
    EXPECT_GT(with_skin.get_windowsize().h, plain.get_windowsize().h);

    // A pak set without the message symbol gives text only.
    const skin_desc_t* saved = skinverwaltung_t::meldungsymbol;
    skinverwaltung_t::meldungsymbol = nullptr;
    news_img no_skin("Hello");
    skinverwaltung_t::meldungsymbol = saved;
    EXPECT_EQ(no_skin.get_image(), IMG_EMPTY);
    EXPECT_EQ(no_skin.get_windowsize(), plain.get_windowsize());
}

TEST_F(news_window_test, text_wraps_at_the_fixed_width_and_flows_around_the_picture) {
    const scr_coord_val width =
        (scr_coord_val)(3 * gui_theme_t::gui_hspace + 4 * gui_theme_t::gui_button_size.w);
    const char* text = "one two three four five six seven eight nine ten eleven twelve thirteen fourteen "
                       "fifteen sixteen seventeen eighteen nineteen twenty twenty-one twenty-two";
    news_img plain(text, IMG_EMPTY, 0);
    EXPECT_EQ(plain.get_width(), width);
    EXPECT_EQ(plain.get_textarea().get_reserved_area(), scr_size(0, 0));
    const scr_coord_val line = (scr_coord_val)large_font_total_height;
    const scr_coord_val h_plain = plain.get_textarea().get_size().h;
    EXPECT_GT(h_plain, line);
    // The view's corner (plus the spacing) is kept free, so the same text needs more lines.
    news_loc located(text, koord(3, 2), 0);
    const gui_component_t* view = located.get_embedded();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(located.get_textarea().get_reserved_area(),
              scr_size((scr_coord_val)(view->get_size().w + gui_theme_t::gui_hspace),
                       (scr_coord_val)(view->get_size().h + gui_theme_t::gui_vspace)));
    EXPECT_GT(located.get_textarea().get_size().h, h_plain);
    // Line breaks and an empty line; an empty text takes no lines.
    EXPECT_EQ(news_img("a\n\nb", IMG_EMPTY, 0).get_textarea().get_size().h, 3 * line);
    EXPECT_EQ(news_img("", IMG_EMPTY, 0).get_textarea().get_size().h, 0);
}

TEST_F(news_window_test, a_located_view_is_sized_by_the_raster_and_turns_with_the_map) {
    struct {
        sint16 raster;
        scr_size view;
    } cases[] = {{64, {64, 56}}, {128, {128, 112}}, {32, {64, 56}}};
    for (const auto& c : cases) {
        display_set_base_raster_width(c.raster);
        news_loc n("There", koord(3, 2), 0);
        display_set_base_raster_width(64);
        ASSERT_NE(n.get_view(), nullptr) << c.raster;
        EXPECT_EQ(n.get_view()->get_size(), c.view) << c.raster;
    }
    news_loc n("There", koord(3, 2), 0);
    const koord3d ground = world->lookup_kartenboden(koord(3, 2))->get_pos();
    EXPECT_EQ(n.get_weltpos(false), ground);
    n.map_rotate90((sint16)(world->get_size().y - 1));
    koord3d turned = ground;
    turned.rotate90((sint16)(world->get_size().y - 1));
    EXPECT_EQ(n.get_weltpos(false), turned);
    EXPECT_EQ(n.get_view()->get_location(), turned);
}

TEST_F(news_window_test, a_place_off_the_map_gives_the_text_without_a_view) {
    news_loc off("Far away", koord(50, 50), 0);
    EXPECT_EQ(off.get_view(), nullptr);
    EXPECT_EQ(off.get_embedded(), nullptr);
    EXPECT_EQ(off.get_weltpos(true), koord3d::invalid);
    off.map_rotate90(7);
    news_loc invalid("Nowhere", koord::invalid, 0);
    EXPECT_EQ(invalid.get_view(), nullptr);
    draw_body(&off, 10, 10);
    EXPECT_GT(count(10, 10, off.get_windowsize().w, off.get_windowsize().h, gui_theme_t::gui_color_text), 0u);
}

TEST_F(news_window_test, the_fatal_window_is_half_the_screen_wide_whatever_the_button_width) {
    for (scr_coord_val button : {30, 92, 200}) {
        gui_theme_t::gui_button_size.w = button;
        fatal_news f("Something broke\nPRESS ANY KEY\n");
        EXPECT_EQ(f.get_width(), W / 2) << button;
        EXPECT_GE(f.get_windowsize().w, W / 2);
    }
    gui_theme_t::init_gui_defaults();
}

TEST_F(news_window_test, the_fatal_error_closes_every_window_and_waits_centred_for_a_key) {
    create_win(new news_img("Before"), w_info, magic_none);
    create_win(new news_img("Also before"), w_info, magic_none);
    // A click first (handled as usual), then the key that ends the wait.
    event_t* click = new event_t(EV_RELEASE);
    click->ev_code = BUTTON_LEFT;
    click->mx = click->my = 1;
    queue_event(click);
    event_t* key = new event_t(EV_KEYBOARD);
    key->ev_code = 'x';
    queue_event(key);
    EXPECT_TRUE(fatal_news::show("FATAL ERROR: test - broken\nPRESS ANY KEY\n"));
    ASSERT_EQ(win_get_open_count(), 1);
    auto* f = dynamic_cast<fatal_news*>(win_get_top());
    ASSERT_NE(f, nullptr);
    const scr_coord p = win_get_pos(f);
    EXPECT_EQ(p.x, (W - f->get_windowsize().w) / 2);
    EXPECT_NE(std::string(f->get_text()).find("PRESS ANY KEY"), std::string::npos);
    event_reset();
}

TEST_F(news_window_test, the_worlds_messages_open_located_or_picture_windows_by_kind) {
    message_t* msg = world->get_message();
    ASSERT_NE(msg, nullptr);
    // General news in a window, city news closing by itself.
    msg->set_message_flags(0, 1 << message_t::general, 1 << message_t::city, 0);
    msg->add_message("At home", koord(2, 2), message_t::general, 0x1234, IMG_EMPTY);
    auto* loc = dynamic_cast<news_loc*>(win_get_top());
    ASSERT_NE(loc, nullptr);
    EXPECT_NE(loc->get_view(), nullptr);
    EXPECT_EQ(loc->get_titlecolor(), 0x1234u);
    msg->add_message("Elsewhere", koord::invalid, message_t::city, 0x4321, IMG_EMPTY);
    auto* img = dynamic_cast<news_img*>(win_get_top());
    ASSERT_NE(img, nullptr);
    EXPECT_STREQ(img->get_text(), "Elsewhere");
    EXPECT_EQ(img->get_image(), IMG_EMPTY);
    EXPECT_EQ(win_get_open_count(), 2);
    msg->clear();
}

TEST_F(news_window_test, golden_frame_of_a_picture_news_window) {
    news_img n("Message with the symbol picture at the top right.");
    draw_body(&n, 20, 20);
    const std::vector<PIXVAL> px = golden("img");
    // Drawing again gives the same frame.
    draw_body(&n, 20, 20);
    EXPECT_TRUE(gui_kit::frame_pixels() == px);
    // The picture stands at the top right of the text, the text at the left.
    const gui_component_t* pic = n.get_embedded();
    ASSERT_NE(pic, nullptr);
    const scr_size ws = n.get_windowsize();
    const int t = gui_theme_t::gui_titlebar_height;
    EXPECT_GT(count(20 + ws.w / 2, 20 + t, ws.w / 2, pic->get_size().h + 4, 0), 0u);
    EXPECT_GT(count(20, 20 + t, ws.w / 2, 3 * large_font_total_height, gui_theme_t::gui_color_text), 10u);
    // Nothing outside the window.
    EXPECT_EQ(count(0, 0, W, 20, 0), (size_t)W * 20);
    EXPECT_EQ(count(20 + ws.w + 2, 0, W - 22 - ws.w, H, 0), (size_t)(W - 22 - ws.w) * H);
}

TEST_F(news_window_test, golden_frame_of_a_located_news_window_with_its_live_view) {
    news_loc n("Something happened here.", koord(4, 4), 0x1234);
    const location_view_t* v = n.get_view();
    ASSERT_NE(v, nullptr);
    draw_body(&n, 30, 30);
    const std::vector<PIXVAL> px = golden("loc");
    draw_body(&n, 30, 30);
    EXPECT_TRUE(gui_kit::frame_pixels() == px);
    // The view's frame: light at the top left, dark at the bottom right, right of the text.
    const scr_size s = v->get_size();
    const scr_coord at = find_box(s);
    ASSERT_NE(at.x, -1);
    EXPECT_GT(at.x, 30 + n.get_windowsize().w / 2);
    EXPECT_LE(at.x + s.w, 30 + n.get_windowsize().w);
    EXPECT_EQ(v->get_pos().x + s.w, n.get_width());
    // It shows the ground, not just background.
    EXPECT_LT(count(at.x + 1, at.y + 1, s.w - 2, s.h - 2, env_t::background_color),
              (size_t)(s.w - 2) * (s.h - 2) / 2);

    // A left click on the view moves the main view there; the event stays in the window.
    world->get_viewport()->change_world_position(koord(0, 0));
    event_t release(EV_RELEASE);
    release.ev_code = BUTTON_LEFT;
    release.mx = release.cx = (sint16)(at.x - 30 + 5);
    release.my = release.cy = (sint16)(at.y - 30 + 5);
    EXPECT_TRUE(n.infowin_event(&release));
    EXPECT_NE(world->get_viewport()->get_world_position(), koord(0, 0));
}

} // namespace
