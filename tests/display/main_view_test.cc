// The world view drawing a generated hilly map with water through the demo pak set: the frame
// is the same pixel for pixel on 1, 2, 4 and 8 threads, with and without hiding around the
// cursor, and drawing never touches the game's random numbers.
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>

#include "boden/boden.h"
#include "boden/wasser.h"
#include "dataobj/environment.h"
#include "dataobj/rect.h"
#include "display/display_fixture.h"
#include "display/colors.h"
#include "display/jorgraph.h"
#include "display/main_view.h"
#include "display/viewport.h"
#include "gui/gui_frame.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "jorplan.h"
#include "jorworld.h"
#include "obj/zeiger.h"
#include "player/jorplay.h"
#include "utils/jorrandom.h"

namespace {

constexpr int SCREEN_W = 480, SCREEN_H = 320, N = 24;

// Hills of at most one level per corner: the larger of two triangle waves, minus three, so the
// lowest parts lie under the sea.
sint8 hill(int x, int y) {
    auto tri = [](int t) { return t % 8 < 4 ? t % 8 : 8 - t % 8; };
    return (sint8)(std::max(tri(x), tri(y + 2)) - 3);
}

class main_view_test : public ::testing::Test {
protected:
    static std::string font_file;
    std::unique_ptr<karte_t> world;
    std::unique_ptr<main_view_t> view;
    uint8 saved_threads = env_t::num_threads;
    bool saved_hide = env_t::hide_under_cursor;

    static void SetUpTestSuite() { start_pakset_display(SCREEN_W, SCREEN_H, "main_view", font_file); }
    static void TearDownTestSuite() { stop_pakset_display(font_file); }

    void SetUp() override {
        ASSERT_TRUE(is_display_init());
        world = std::make_unique<karte_t>();
        world->init_tiles(N, N);
        for (sint16 y = 0; y <= N; y++)
            for (sint16 x = 0; x <= N; x++) world->set_grid_hgt(koord(x, y), hill(x, y));
        const sint8 gw = world->get_groundwater();
        for (sint16 y = 0; y < N; y++)
            for (sint16 x = 0; x < N; x++) {
                const koord k(x, y);
                world->set_water_hgt(k, gw);
                const slope_t::type s = world->calc_natural_slope(k);
                sint8 low = world->lookup_hgt(k);
                for (koord d : {koord(1, 0), koord(0, 1), koord(1, 1)})
                    low = std::min(low, world->lookup_hgt(k + d));
                grund_t* gr = world->max_hgt(k) <= gw ? (grund_t*)new wasser_t(koord3d(k, gw))
                                                      : new boden_t(koord3d(k, std::max(low, gw)), s);
                world->access(k)->kartenboden_setzen(gr, true);
            }
        world->create_flat_grounds();
        view = std::make_unique<main_view_t>(world.get());
        world->get_viewport()->metrics_updated();
        world->get_viewport()->change_world_position(koord3d(N / 2, N / 2, 0));
    }
    void TearDown() override {
        view.reset();
        world.reset();
        env_t::num_threads = saved_threads;
        env_t::hide_under_cursor = saved_hide;
        display_set_clip_wh(0, 0, SCREEN_W, SCREEN_H, 0);
    }

    std::vector<PIXVAL> frame(int threads) {
        env_t::num_threads = (uint8)threads;
        std::fill(fake_platform_t::buffer.begin(), fake_platform_t::buffer.end(), 0x1234);
        view->display(true);
        return fake_platform_t::buffer;
    }
};

std::string main_view_test::font_file;

TEST_F(main_view_test, frame_is_the_same_on_any_number_of_threads) {
    const uint32 seed = get_random_seed();
    const std::vector<PIXVAL> one = frame(1);
    std::set<PIXVAL> colours(one.begin(), one.end());
    EXPECT_GT(colours.size(), 8u) << "land, slopes, water and background";
    // The view between the menu and the status bar is covered: no untouched pixel.
    const int row = fake_platform_t::row_length;
    size_t untouched = 0;
    for (int y = env_t::iconsize.h; y < SCREEN_H - 40; y++)
        for (int x = 0; x < SCREEN_W; x++) untouched += one[(size_t)y * row + x] == 0x1234;
    EXPECT_EQ(untouched, 0u);
    for (int threads : {2, 4, 8, 1}) EXPECT_TRUE(frame(threads) == one) << threads << " threads";
    EXPECT_EQ(get_random_seed(), seed);
}

TEST_F(main_view_test, hiding_around_the_cursor_stops_and_resumes_the_threads) {
    env_t::hide_under_cursor = true;
    world->get_zeiger()->change_pos(
        koord3d(N / 2, N / 2, world->lookup_kartenboden(N / 2, N / 2)->get_hoehe()));
    const std::vector<PIXVAL> one = frame(1);
    for (int threads : {2, 4, 8}) {
        for (int repeat = 0; repeat < 3; repeat++)
            EXPECT_TRUE(frame(threads) == one) << threads << " threads";
    }
}

TEST_F(main_view_test, a_flat_cursor_outlines_its_tile) {
    const std::vector<PIXVAL> plain = frame(1);
    // A land square near the middle of the view.
    koord k(N / 2, N / 2);
    while (world->lookup_kartenboden(k)->is_water()) k.x++;
    zeiger_t* z = world->get_zeiger();
    z->set_yoff(zeiger_t::TILE_MODE_YOFF);
    z->change_pos(world->lookup_kartenboden(k)->get_pos());
    const std::vector<PIXVAL> marked = frame(1);
    const scr_coord sp = world->get_viewport()->get_screen_coord(z->get_pos());
    const int row = fake_platform_t::row_length;
    size_t changed = 0, far = 0;
    for (int y = 0; y < SCREEN_H; y++)
        for (int x = 0; x < SCREEN_W; x++) {
            if (plain[(size_t)y * row + x] == marked[(size_t)y * row + x]) continue;
            changed++;
            const int w = get_tile_raster_width();
            far += x < sp.x || x >= sp.x + w || y < sp.y || y >= sp.y + w;
        }
    EXPECT_GT(changed, 20u) << "the outline of the tile";
    EXPECT_EQ(far, 0u) << "only inside the cursor's picture box";
    EXPECT_TRUE(frame(4) == marked);
    z->change_pos(koord3d::invalid);
}

TEST_F(main_view_test, a_view_beyond_the_map_repaints_the_background) {
    world->get_viewport()->change_world_position(koord3d(0, 0, 0));
    frame(1);
    EXPECT_TRUE(view->is_outside_visible());
    // The next forced frame paints the background and starts over.
    frame(4);
    EXPECT_TRUE(view->is_outside_visible());
    EXPECT_FALSE(world->is_background_dirty());
    // Pixels of an older frame beyond the map edge (nothing of the map covers the top left here)
    // are painted over by every frame, forced or not, while the outside shows.
    for (const bool forced : {false, true}) {
        SCOPED_TRACE(forced);
        std::fill(fake_platform_t::buffer.begin(), fake_platform_t::buffer.end(), 0x1234);
        view->display(forced);
        const size_t top_left = (size_t)(env_t::iconsize.h + 4) * fake_platform_t::row_length + 4;
        EXPECT_EQ(fake_platform_t::buffer[top_left], env_t::background_color);
    }
}

TEST_F(main_view_test, underground_views_draw_on_black_alike_on_all_threads) {
    const struct {
        uint8 mode;
        sint8 level;
    } modes[] = {{grund_t::ugm_all, 0}, {grund_t::ugm_level, 0}};
    for (const auto& m : modes) {
        SCOPED_TRACE(testing::Message() << "mode " << (int)m.mode);
        grund_t::set_underground_mode(m.mode, m.level);
        world->update_underground();
        const std::vector<PIXVAL> one = frame(1);
        const int row = fake_platform_t::row_length;
        std::set<PIXVAL> colours;
        size_t black = 0, all = 0;
        for (int y = env_t::iconsize.h; y < SCREEN_H - 40; y++)
            for (int x = 0; x < SCREEN_W; x++) {
                colours.insert(one[(size_t)y * row + x]);
                black += one[(size_t)y * row + x] == color_idx_to_rgb(240);
                all++;
            }
        if (m.mode == grund_t::ugm_all) {
            // No tunnels: the surface shows as its grid (and the sea) on the black background.
            EXPECT_GT(black, all / 2);
        } else {
            EXPECT_GT(colours.size(), 4u) << "the slice at level 0 shows the ground";
        }
        for (int threads : {2, 8}) EXPECT_TRUE(frame(threads) == one) << threads << " threads";
    }
    grund_t::set_underground_mode(grund_t::ugm_none, 0);
    world->update_underground();
}

// A window over the view that may deny that it hides what lies beneath.
struct cover_window_t : gui_frame_t {
    bool cover = true;
    cover_window_t() : gui_frame_t("Cover") {}
    bool filled_its_body() const override { return cover && gui_frame_t::filled_its_body(); }
};

// The view leaves out only what the plain windows drawn after it hide: beneath them the pixels
// keep what was there, and once the windows are drawn the frame is the one drawing the whole
// view gives, on one thread and on four, in the middle of the map, beyond its edge (the
// background) and underground, and after a window moved, became see-through or closed.
TEST_F(main_view_test, what_plain_windows_hide_is_left_out_and_the_frame_stays_the_same) {
    gui_theme_t::init_gui_defaults();
    // The first is tall enough for a ground (two tiles high with its walls) to lie wholly beneath.
    const scr_rect places[] = {{20, 36, 300, 250}, {250, 80, 160, 150}, {330, 30, 140, 220}};
    std::vector<cover_window_t*> wins;
    for (const scr_rect& r : places) {
        auto* w = new cover_window_t();
        w->set_windowsize(scr_size(r.w, r.h));
        create_win(r.x, r.y, w, w_info, magic_none);
        wins.push_back(w);
    }
    const int row = fake_platform_t::row_length;
    auto pixel = [&](int x, int y) { return fake_platform_t::buffer[(size_t)y * row + x]; };
    auto drawn = [&](bool covers) {
        for (cover_window_t* w : wins) w->cover = covers;
        std::fill(fake_platform_t::buffer.begin(), fake_platform_t::buffer.end(), 0x1234);
        view->display(true);
        const scr_coord body = win_get_pos(wins[0]) + scr_coord(150, 160);
        const PIXVAL under = pixel(body.x, body.y);
        display_all_win();
        EXPECT_EQ(under == 0x1234, covers) << "beneath the first window's body";
        return fake_platform_t::buffer;
    };
    const struct {
        koord3d at;
        uint8 underground;
    } views[] = {{koord3d(N / 2, N / 2, 0), grund_t::ugm_none},
                 {koord3d(0, 0, 0), grund_t::ugm_none},
                 {koord3d(N / 2, N / 2, 0), grund_t::ugm_all}};
    for (int threads : {1, 4}) {
        env_t::num_threads = (uint8)threads;
        for (const auto& v : views) {
            SCOPED_TRACE(testing::Message() << threads << " threads, view at " << v.at.x << "," << v.at.y
                                            << ", underground " << (int)v.underground);
            grund_t::set_underground_mode(v.underground, 0);
            world->update_underground();
            world->get_viewport()->change_world_position(v.at);
            const std::vector<PIXVAL> whole = drawn(false);
            EXPECT_TRUE(drawn(true) == whole);
        }
    }
    grund_t::set_underground_mode(grund_t::ugm_none, 0);
    world->update_underground();
    // A changed cover shows the view again where it was, in the first frame after the change.
    win_set_pos(wins[0], 4, 40);
    const std::vector<PIXVAL> moved = drawn(false);
    win_set_pos(wins[0], 20, 36);
    drawn(true);
    win_set_pos(wins[0], 4, 40);
    EXPECT_TRUE(drawn(true) == moved);
    wins[2]->set_transparent(50, color_idx_to_rgb(COL_WHITE));
    const std::vector<PIXVAL> glass = drawn(false);
    EXPECT_TRUE(drawn(true) == glass);
    destroy_win(wins[1]);
    wins.erase(wins.begin() + 1);
    const std::vector<PIXVAL> closed = drawn(false);
    EXPECT_TRUE(drawn(true) == closed);
    destroy_all_win(true);
}

// Squares raised without recomputing their walls keep stale walls until they are prepared.
TEST_F(main_view_test, prepared_tiles_are_the_new_part_of_an_area_widened_up_and_left) {
    auto walls = [&](sint16 x, sint16 y) {
        const grund_t* gr = world->lookup_kartenboden(x, y);
        return std::make_pair(gr->get_back_image(0), gr->get_back_image(1));
    };
    auto raise = [&](sint8 by) {
        for (sint16 y = 0; y < N; y++)
            for (sint16 x = 0; x < N; x++) {
                grund_t* gr = world->lookup_kartenboden(x, y);
                if ((x + y) % 3 == 0 && !gr->is_water())
                    gr->set_pos(koord3d(x, y, (sint8)(gr->get_hoehe() + by)));
            }
    };
    auto prepare_all = [&] {
        for (sint16 y = 0; y < N; y++)
            for (sint16 x = 0; x < N; x++) world->access(koord(x, y))->update_underground();
    };
    std::map<std::pair<int, int>, std::pair<image_id, image_id>> fresh, stale;
    prepare_all();
    for (sint16 y = 0; y < N; y++)
        for (sint16 x = 0; x < N; x++) stale[{x, y}] = walls(x, y);
    raise(2);
    prepare_all();
    int differing = 0;
    for (sint16 y = 0; y < N; y++)
        for (sint16 x = 0; x < N; x++) {
            fresh[{x, y}] = walls(x, y);
            differing += fresh[{x, y}] != stale[{x, y}];
        }
    ASSERT_GT(differing, 10) << "raised squares must change walls for this test to see anything";
    raise(-2);
    prepare_all();
    raise(2);

    const rect_t area(koord(3, 2), koord(4, 4));
    world->prepare_tiles(area, area);
    for (auto& [k, v] : stale) EXPECT_EQ(walls((sint16)k.first, (sint16)k.second), v) << "an unchanged area";
    // New as a whole: prepared from (0, 0), since the origin lies less than 5 from the edges.
    world->prepare_tiles(area, rect_t());
    for (sint16 y = 0; y < N; y++)
        for (sint16 x = 0; x < N; x++) {
            const std::pair<int, int> k(x, y);
            EXPECT_EQ(walls(x, y), x < 7 && y < 6 ? fresh[k] : stale[k]) << x << "," << y;
        }
    // Scrolling one column right prepares the new column, widened up but not left.
    raise(-2);
    prepare_all();
    raise(2);
    world->prepare_tiles(rect_t(koord(4, 8), koord(4, 4)), rect_t(koord(3, 8), koord(4, 4)));
    for (sint16 y = 0; y < N; y++)
        for (sint16 x = 0; x < N; x++) {
            const std::pair<int, int> k(x, y);
            EXPECT_EQ(walls(x, y), x == 7 && y >= 3 && y < 12 ? fresh[k] : stale[k]) << x << "," << y;
        }
}

TEST(main_view_night, darkness_follows_the_time_of_day) {
    const uint8 saved = env_t::show_month;
    env_t::show_month = 0;
    // A month of 2^20 ticks is one day of 48 half hours.
    const uint32 shift = 20, half_hour = (1u << shift) / 48 + 1;
    EXPECT_EQ(main_view_t::night_shift_of(0, shift, 0), 4);
    EXPECT_EQ(main_view_t::night_shift_of(12 * half_hour, shift, 0), 3);
    EXPECT_EQ(main_view_t::night_shift_of(24 * half_hour, shift, 0), 0);
    EXPECT_EQ(main_view_t::night_shift_of(40 * half_hour, shift, 0), 2);
    EXPECT_EQ(main_view_t::night_shift_of((1u << shift) + 24 * half_hour, shift, 0), 0);
    // With the calendar shown, every day of the month has its own night: noon of day one.
    env_t::show_month = 2;
    const uint32 day = (1u << shift) / 31;
    EXPECT_EQ(main_view_t::night_shift_of(day + day / 2, shift, 0), 0);
    EXPECT_EQ(main_view_t::night_shift_of(day + day / 50, shift, 0), 4);
    env_t::show_month = saved;
}

} // namespace

namespace {

TEST_F(main_view_test, money_messages_float_for_all_or_only_the_active_company) {
    world->init_new_player(0, player_t::HUMAN);
    world->init_new_player(3, player_t::HUMAN);
    const std::vector<PIXVAL> plain = frame(1);
    world->get_player(3)->add_message(-123456, koord(N / 2, N / 2));
    struct {
        sint8 mode;
        bool shown;
    } const cases[] = {{0, true}, {1, false}, {2, false}};
    const sint8 saved = env_t::show_money_message;
    for (const auto& c : cases) {
        env_t::show_money_message = c.mode;
        EXPECT_EQ(frame(1) != plain, c.shown) << (int)c.mode;
    }
    // The active company's own texts show in mode 1.
    world->switch_active_player(3, true);
    env_t::show_money_message = 1;
    EXPECT_TRUE(frame(1) != plain);
    env_t::show_money_message = saved;
}

} // namespace
