// Window drawing on an off-screen frame: time-limited windows, tooltips and their group delay,
// the status bar's pixels over a world, and one golden frame of stacked windows, dumped as PNG.
#include <gtest/gtest.h>
#include <cstring>
#include <unistd.h>

#include "descriptor/skinverwaltung.h"
#include "dataobj/environment.h"
#include "dataobj/translator.h"
#include "display/colors.h"
#include "display/text.h"
#include "gui/gui_frame.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "gui_test_kit.h"
#include "jorevent.h"
#include "jorhalt.h"
#include "jorintr.h"
#include "jorworld.h"
#include "obj/zeiger.h"
#include "player/finance.h"
#include "player/jorplay.h"

namespace {

// A window asking for a tooltip while it is drawn.
struct tipping_t : gui_frame_t {
    const char* tip = nullptr;
    const void* owner = nullptr;
    const void* group = nullptr;
    scr_coord at{500, 300};
    const char* help = nullptr;
    explicit tipping_t(const char* name = "Window") : gui_frame_t(name) {}
    const char* get_help_filename() const override { return help; }
    void draw(scr_coord pos, scr_size size) override {
        gui_frame_t::draw(pos, size);
        if (tip) win_set_tooltip(at.x, at.y, tip, owner, group);
    }
};

class window_draw_test : public ::testing::Test {
protected:
    int W = 640, H = 480;
    std::string font;
    karte_t* world = nullptr;
    bool saved_right = env_t::window_buttons_right;
    uint8 saved_show_month = env_t::show_month;
    void start(int w, int h) {
        W = w;
        H = h;
        font = gui_kit::start_screen(W, H, "draw");
        gui_theme_t::init_gui_defaults();
        env_t::window_buttons_right = false;
        env_t::show_tooltips = true;
        env_t::tooltip_delay = 500;
        env_t::tooltip_duration = 5000;
        env_t::tooltip_color = 0x07E0;
        env_t::tooltip_textcolor = 0xF800;
        env_t::default_window_title_color = get_system_color(0xD7, 0x6B, 0x00);
        env_t::front_window_text_color = 0xFFFF;
        env_t::bottom_window_text_color = get_system_color(0xDD, 0xDD, 0xDD);
        env_t::bottom_window_darkness = 50;
        // The status bar's date follows the date format: the game's default, whatever ran before.
        env_t::show_month = env_t::DATE_FMT_US;
        win_set_world(nullptr);
    }
    void SetUp() override { start(640, 480); }
    void TearDown() override {
        destroy_all_win(true);
        win_set_world(nullptr);
        intr_set(nullptr, nullptr);
        delete world;
        world = nullptr;
        env_t::window_buttons_right = saved_right;
        env_t::show_month = saved_show_month;
        gui_kit::stop_screen(font);
    }
    void open_world() {
        world = new karte_t();
        world->init_tiles(8, 8);
        world->init_new_player(0, player_t::HUMAN);
        world->switch_active_player(0, true);
        win_set_world(world);
        intr_set(world, nullptr); // the date text reads the world from there
    }
    void frame(uint32 at_ms) {
        gui_kit::fake_clock_t::now = at_ms;
        std::fill(fake_platform_t::buffer.begin(), fake_platform_t::buffer.end(), 0);
        win_display_flush(0.0);
    }
    bool tooltip_shown_at(int x, int y) { return gui_kit::frame_pixel(x + 1, y + 1) == env_t::tooltip_color; }
    void mouse_at(int x, int y) {
        sys_event.mx = x;
        sys_event.my = y;
    }
};

TEST_F(window_draw_test, a_time_limited_window_closes_after_80_frames_and_others_never) {
    auto* timed = new tipping_t();
    auto* lasting = new tipping_t();
    create_win(0, 40, lasting, w_info, magic_none);
    create_win(0, 40, timed, w_time_delete, magic_none);
    for (int i = 0; i < 79; i++) win_display_flush(0.0);
    EXPECT_TRUE(win_is_open(timed));
    win_display_flush(0.0);
    EXPECT_FALSE(win_is_open(timed));
    EXPECT_EQ(win_get_record(lasting)->dauer, 4294967295u);
}

TEST_F(window_draw_test, tooltips_wait_for_the_delay_and_a_neighbour_of_the_group_for_a_quarter) {
    gui_kit::fake_clock_t clock;
    auto* w = new tipping_t();
    create_win(100, 100, w, w_info, magic_none);
    mouse_at(150, 150);
    int button_a = 0, button_b = 0, toolbar = 0;
    w->tip = "tip";
    w->owner = &button_a;
    w->group = &toolbar;
    const uint32 t0 = 200000;
    struct step_t {
        uint32 at;
        const void* owner;
        bool shown;
    } const steps[] = {
        {t0, &button_a, false},
        {t0 + 500, &button_a, false}, // not above the delay yet
        {t0 + 501, &button_a, true},
        {t0 + 700, &button_b, false}, // the neighbour starts three quarters into the delay
        {t0 + 825, &button_b, false},
        {t0 + 826, &button_b, true},
        {t0 + 826 + 5500, &button_b, false}, // past delay and duration
    };
    for (const step_t& s : steps) {
        w->owner = s.owner;
        frame(s.at);
        EXPECT_EQ(tooltip_shown_at(500, 300), s.shown) << s.at - t0;
    }
    // Without an owner at once; pushed left at the right edge and kept below the menu bar.
    w->owner = nullptr;
    w->at = scr_coord(W - 2, 0);
    frame(t0 + 100000);
    const int box_w = display_calc_proportional_string_len_width("tip", 3) + 7;
    EXPECT_TRUE(tooltip_shown_at(W - box_w, env_t::iconsize.h + 7));
    // Only the window under the mouse may ask.
    mouse_at(5, 460);
    w->at = scr_coord(500, 300);
    frame(t0 + 200000);
    EXPECT_FALSE(tooltip_shown_at(500, 300));
}

// A press hides the tooltip of the element under the mouse, also of one that had not asked yet
// because the mouse came and pressed in one frame (a toolbar icon whose window would open under
// its tooltip); the next element the mouse moves to shows its tooltip after the delay.
TEST_F(window_draw_test, a_press_hides_the_tooltip_of_the_element_under_the_mouse_until_it_moves_on) {
    gui_kit::fake_clock_t clock;
    auto* w = new tipping_t();
    create_win(100, 100, w, w_info, magic_none);
    int icon_a = 0, icon_b = 0;
    w->tip = "tip";
    const auto mouse = [&](int cls, int x, int y) {
        mouse_at(x, y);
        event_t ev(cls);
        ev.ev_code = cls == EV_MOVE ? 0 : BUTTON_LEFT;
        ev.mx = ev.cx = x;
        ev.my = ev.cy = y;
        check_pos_win(&ev);
    };
    const uint32 t0 = 300000;
    for (bool asked_before : {true, false}) {
        SCOPED_TRACE(asked_before ? "asked before the press" : "pressed as the mouse came");
        w->owner = nullptr;
        frame(t0);
        mouse(EV_MOVE, 150, 150);
        w->owner = &icon_a;
        if (asked_before) frame(t0 + 10);
        mouse(EV_PRESS, 150, 150);
        mouse(EV_RELEASE, 150, 150);
        frame(t0 + 20);
        frame(t0 + 700);
        EXPECT_FALSE(tooltip_shown_at(500, 300));
        mouse(EV_MOVE, 160, 150);
        w->owner = &icon_b;
        frame(t0 + 800);
        frame(t0 + 1400);
        EXPECT_TRUE(tooltip_shown_at(500, 300));
    }
}

// The tooltip box is the raised name plate around the requested point: from 2 left of it, from
// half a line and 2 above it, one line and 4 high, with a light top and a dark bottom row.
TEST_F(window_draw_test, a_tooltip_is_a_name_plate_around_its_point) {
    auto* w = new tipping_t();
    w->tip = "tip";
    create_win(100, 100, w, w_info, magic_none);
    mouse_at(150, 150);
    frame(1000);
    const int x = 500, y = 300, half = large_font_total_height / 2;
    const int top = y - half - 2, bottom = top + 2 * half + 3;
    const int right = x - 2 + display_calc_proportional_string_len_width("tip", 3) + 7 - 1;
    const PIXVAL c = env_t::tooltip_color;
    const PIXVAL light = display_blend_colors(c, color_idx_to_rgb(COL_WHITE), 25);
    const PIXVAL dark = display_blend_colors(c, color_idx_to_rgb(COL_BLACK), 25);
    struct case_t {
        const char* what;
        int x, y;
        PIXVAL expected;
        bool is;
    } const cases[] = {
        {"left column", x - 2, y, light, true},
        {"left of the box", x - 3, y, c, false},
        {"top row", x + 1, top, light, true},
        {"above the box", x + 1, top - 1, c, false},
        {"inside", x - 1, y, c, true},
        {"bottom row", x + 1, bottom, dark, true},
        {"below the box", x + 1, bottom + 1, c, false},
        {"right column", right, y, dark, true},
        {"right of the box", right + 1, y, c, false},
    };
    for (const case_t& k : cases) {
        SCOPED_TRACE(k.what);
        const PIXVAL got = gui_kit::frame_pixel(k.x, k.y);
        if (k.is) {
            EXPECT_EQ(got, k.expected);
        } else {
            EXPECT_NE(got, k.expected);
            EXPECT_NE(got, light);
            EXPECT_NE(got, dark);
        }
    }
}

// A status bar tooltip (the season's, over the bar's left end) stands whole above the bar.
TEST_F(window_draw_test, a_status_bar_tooltip_stands_above_the_bar) {
    open_world();
    const scr_coord_val y0 = H - win_get_statusbar_height();
    mouse_at(5, H - 3);
    frame(1000); // the bar asks for its tooltip
    frame(1001); // and the tooltip step shows it
    const PIXVAL c = env_t::tooltip_color;
    const PIXVAL light = display_blend_colors(c, color_idx_to_rgb(COL_WHITE), 25);
    const PIXVAL dark = display_blend_colors(c, color_idx_to_rgb(COL_BLACK), 25);
    // Down the box's column at the mouse x, left of the text.
    int first = -1, last = -1;
    for (int y = 0; y < H; y++) {
        const PIXVAL p = gui_kit::frame_pixel(5, y);
        if (p != c && p != light && p != dark) continue;
        if (first < 0) first = y;
        last = y;
    }
    ASSERT_GE(first, 0) << "no tooltip shown";
    EXPECT_EQ(gui_kit::frame_pixel(5, first), light);
    EXPECT_EQ(gui_kit::frame_pixel(5, last), dark);
    EXPECT_EQ(last - first + 1, 2 * (large_font_total_height / 2) + 4) << "the box is cut";
    EXPECT_LT(last, y0 - 1);
}

// The company's name in its first company colour, the fast-forward figure from the measured
// step rate, and the money that the display refresh hands over: the active company's cash or
// its net wealth.
class status_bar_test : public window_draw_test {
protected:
    scr_coord_val y0 = 0, text_y = 0;
    void SetUp() override {
        window_draw_test::SetUp();
        open_world();
        y0 = H - win_get_statusbar_height();
        text_y = y0 + (win_get_statusbar_height() - large_font_total_height) / 2;
    }
    int count_in_text_row(PIXVAL colour, int x0 = 0, int x1 = -1) const {
        if (x1 < 0) x1 = W;
        int n = 0;
        for (int y = text_y; y < text_y + large_font_total_height; y++)
            for (int x = x0; x < x1; x++) n += gui_kit::frame_pixel(x, y) == colour;
        return n;
    }
    // The left edge of the right-aligned information text.
    int info_left() const {
        int left = W, gap = 0;
        for (int x = W - 1; x >= 0 && gap < 20; x--) {
            bool text = false;
            for (int y = text_y; y < text_y + large_font_total_height; y++)
                text = text || gui_kit::frame_pixel(x, y) == gui_theme_t::gui_color_statusbar_text;
            if (text) left = x;
            gap = text ? 0 : (left < W ? gap + 1 : 0);
        }
        return left;
    }
    std::vector<PIXVAL> bar_pixels() const {
        std::vector<PIXVAL> px;
        for (int y = y0; y < H; y++)
            for (int x = 0; x < W; x++) px.push_back(gui_kit::frame_pixel(x, y));
        return px;
    }
};

TEST_F(status_bar_test, the_company_name_is_in_its_first_colour) {
    player_t* player = world->get_active_player();
    player->set_player_color(16, 40);
    frame(0);
    EXPECT_GT(count_in_text_row(color_idx_to_rgb(16)), 0);
    EXPECT_EQ(count_in_text_row(color_idx_to_rgb(16 + 4)), 0);
}

TEST_F(status_bar_test, fast_forward_shows_the_measured_step_rate) {
    // The texts, not the icons: without the skins an earlier test of the process may have loaded.
    const auto* saved_ff = skinverwaltung_t::fastforwardsymbol;
    const auto* saved_tl = skinverwaltung_t::timelinesymbol;
    skinverwaltung_t::fastforwardsymbol = nullptr;
    skinverwaltung_t::timelinesymbol = nullptr;
    gui_kit::fake_clock_t clock;
    const uint32 saved_frame_time = get_frame_time();
    gui_kit::fake_clock_t::now = 320;
    world->get_zeiger()->change_pos(koord3d::invalid);
    world->set_step_mode(karte_t::FAST_FORWARD);
    world->reset_timer();
    intr_disable();
    world->step(); // one step 320 ms after the timer's start: 1000 tenths of a step per second
    ASSERT_EQ(world->get_jorloops(), 1000u);
    ASSERT_NE(world->get_jorloops(), world->get_realFPS());
    char expected[64];
    const char* timeline = world->get_settings().get_use_timeline() ? "timeline" : "no timeline";
    snprintf(expected, sizeof(expected), " %s >> (T~%1.2f)", translator::translate(timeline),
             world->get_jorloops() / 50.0);
    frame(320);
    // The text's leading blank leaves no pixel.
    const char* shown = expected + 1;
    EXPECT_EQ(info_left(), W - 8 - display_calc_proportional_string_len_width(shown, strlen(shown)));
    world->set_step_mode(karte_t::PAUSE_FLAG);
    set_frame_time(saved_frame_time);
    skinverwaltung_t::fastforwardsymbol = saved_ff;
    skinverwaltung_t::timelinesymbol = saved_tl;
}

TEST_F(status_bar_test, the_display_refresh_shows_the_cash_or_the_net_wealth) {
    const bool saved = env_t::player_finance_display_account;
    finance_t* finance = world->get_active_player()->get_finance();
    finance->set_account_balance(-123450);
    finance->update_assets(200000, road_wt);
    ASSERT_EQ(finance->get_netwealth(), 76550);
    struct case_t {
        bool account;
        double shown;
    } const cases[] = {{true, -1234.50}, {false, 765.50}};
    gui_kit::fake_clock_t clock;
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.account);
        env_t::player_finance_display_account = c.account;
        std::fill(fake_platform_t::buffer.begin(), fake_platform_t::buffer.end(), 0);
        intr_refresh_display(true);
        const std::vector<PIXVAL> refreshed = bar_pixels();
        frame(0);
        EXPECT_NE(bar_pixels(), refreshed) << "the refresh shows other money than none";
        std::fill(fake_platform_t::buffer.begin(), fake_platform_t::buffer.end(), 0);
        win_display_flush(c.shown);
        EXPECT_EQ(bar_pixels(), refreshed);
    }
    env_t::player_finance_display_account = saved;
}

TEST_F(window_draw_test, the_status_bar_shows_the_date_and_the_money_below_the_world_views_clip) {
    open_world();
    const scr_coord_val h = win_get_statusbar_height(), y0 = H - h;
    // The world view leaves its own clip behind, which excludes the bar.
    display_set_clip_wh(0, env_t::iconsize.h, W, y0 - env_t::iconsize.h);
    std::fill(fake_platform_t::buffer.begin(), fake_platform_t::buffer.end(), 0xFFFF);
    win_display_flush(-5.0);
    const scr_coord_val text_y = y0 + (h - large_font_total_height) / 2;
    EXPECT_EQ(gui_kit::frame_pixel(W - 2, y0 + 1), gui_theme_t::gui_color_statusbar_background);
    EXPECT_EQ(gui_kit::frame_pixel(5, y0 - 1), gui_theme_t::gui_color_statusbar_divider);
    int date = 0, minus = 0;
    for (int y = text_y; y < text_y + large_font_total_height; y++) {
        for (int x = 20; x < 20 + 6 * 10; x++)
            date += gui_kit::frame_pixel(x, y) == gui_theme_t::gui_color_statusbar_text;
        for (int x = 0; x < W; x++) minus += gui_kit::frame_pixel(x, y) == gui_theme_t::gui_color_text_minus;
    }
    EXPECT_GT(date, 0) << "no date in the status bar";
    EXPECT_GT(minus, 0) << "a negative amount is drawn in the minus colour";
    win_display_flush(5.0);
    minus = 0;
    for (int y = text_y; y < text_y + large_font_total_height; y++) {
        for (int x = 0; x < W; x++) minus += gui_kit::frame_pixel(x, y) == gui_theme_t::gui_color_text_minus;
    }
    EXPECT_EQ(minus, 0);
}

TEST_F(window_draw_test, the_status_bars_information_text_grows_by_the_distance_and_the_rerouting_marker) {
    open_world();
    const scr_coord_val y0 = H - win_get_statusbar_height();
    const scr_coord_val text_y = y0 + (win_get_statusbar_height() - large_font_total_height) / 2;
    // The right-aligned information text: its width is the distance of its left edge to the icons.
    // Walk left from the bar's end until a gap wider than a few glyphs (the money lies beyond).
    auto info_left = [&]() {
        frame(0);
        int left = W, gap = 0;
        for (int x = W - 1; x >= 0 && gap < 20; x--) {
            bool text = false;
            for (int y = text_y; y < text_y + large_font_total_height; y++)
                text = text || gui_kit::frame_pixel(x, y) == gui_theme_t::gui_color_statusbar_text;
            if (text) left = x;
            gap = text ? 0 : (left < W ? gap + 1 : 0);
        }
        return left;
    };
    const int G = gui_kit::GLYPH_ADVANCE;
    const uint8 saved_verbose = env_t::verbose_debug;
    env_t::verbose_debug = 0;
    world->get_zeiger()->change_pos(koord3d(3, 4, 0));
    const int plain = info_left();
    struct distance_case_t {
        koord3d origin;
        int extra_glyphs;
    };
    const distance_case_t cases[] = {
        {koord3d::invalid, 0},
        {koord3d(3, 4, 0), 0}, // at the cursor itself: no distance
        {koord3d(5, 3, 0), 7}, // "-(2,-1)": the origin minus the cursor
        {koord3d(0, 0, 0), 8}, // "-(-3,-4)"
    };
    for (const distance_case_t& c : cases) {
        world->set_show_distance(c.origin);
        EXPECT_EQ(plain - info_left(), c.extra_glyphs * G) << c.origin.x << "," << c.origin.y;
    }
    // Without a cursor position there is no distance to show.
    world->get_zeiger()->change_pos(koord3d::invalid);
    const int no_cursor = info_left();
    world->set_show_distance(koord3d::invalid);
    EXPECT_EQ(info_left(), no_cursor);

    // The stops' rerouting marker, " +" while they rebuild connections and " *" while they
    // reroute goods, shows only to a verbose debugger. Empty stops cost 2 of the step's 128 units
    // each: 70 of them keep the rebuilding phase over the first step.
    world->get_zeiger()->change_pos(koord3d(3, 4, 0));
    world->set_show_distance(koord3d::invalid);
    std::vector<halthandle_t> stops;
    for (int i = 0; i < 70; i++)
        stops.push_back(haltestelle_t::create(koord(i % 8, i / 8), world->get_active_player()));
    world->set_schedule_counter();
    struct phase_case_t {
        uint8 status;
        int verbose0_glyphs, verbose4_glyphs;
    };
    const phase_case_t phases[] = {{1, 0, 2}, {2, 0, 2}, {0, 0, 0}};
    for (const phase_case_t& p : phases) {
        do {
            haltestelle_t::step_all();
        } while (haltestelle_t::get_rerouting_status() != p.status);
        env_t::verbose_debug = 3;
        EXPECT_EQ(plain - info_left(), p.verbose0_glyphs * G) << int(p.status);
        env_t::verbose_debug = 4;
        EXPECT_EQ(plain - info_left(), p.verbose4_glyphs * G) << int(p.status);
    }
    env_t::verbose_debug = saved_verbose;
    haltestelle_t::destroy_all();
}

TEST_F(window_draw_test, events_over_the_status_bar_never_reach_the_world_or_windows) {
    gui_kit::script_t s;
    EXPECT_EQ(s.press(100, H - 3).run(), std::vector<bool>{true}); // its strip, even before a world
    open_world();
    EXPECT_EQ(s.press(100, H - 3).move(100, H - 2).run(), (std::vector<bool>{true, true}));
    EXPECT_EQ(s.press(100, H / 2).run(), std::vector<bool>{false}); // the world's part
}

TEST_F(window_draw_test, a_font_change_reaches_every_window_which_follow_their_minimum) {
    struct box_t : gui_component_t {
        scr_size want{100, 50};
        scr_size get_min_size() const override { return want; }
        void draw(scr_coord) override {}
    };
    struct sized_t : gui_frame_t {
        box_t body;
        scr_size& want = body.want;
        sized_t() {
            set_table_layout(1, 0);
            set_margin(scr_size(0, 0), scr_size(0, 0));
            add_component(&body);
        }
    };
    auto* a = new sized_t();
    auto* b = new sized_t();
    for (sized_t* f : {a, b}) {
        f->reset_min_windowsize();
        f->set_windowsize(f->get_min_windowsize());
        create_win(10, 40, f, w_info, magic_none);
    }
    a->want = scr_size(140, 70);
    b->want = scr_size(120, 60);
    event_t* ev = new event_t(EV_SYSTEM);
    ev->ev_code = SYSCODE_BROADCAST;
    queue_event(ev);
    event_t got;
    win_poll_event(&got);
    EXPECT_EQ(got.ev_class, (uint32)EV_NONE); // handled here
    EXPECT_EQ(a->get_windowsize(), scr_size(140, 70 + gui_theme_t::gui_titlebar_height));
    EXPECT_EQ(b->get_windowsize(), scr_size(120, 60 + gui_theme_t::gui_titlebar_height));
}

uint64 fnv1a(const std::vector<PIXVAL>& px) {
    uint64 h = 1469598103934665603ull;
    for (PIXVAL p : px) {
        h = (h ^ (p & 0xFF)) * 1099511628211ull;
        h = (h ^ (p >> 8)) * 1099511628211ull;
    }
    return h;
}

// A window that counts its draws and may deny that it hides what lies beneath.
struct counted_t : tipping_t {
    int draws = 0;
    bool cover = true;
    explicit counted_t(const char* name) : tipping_t(name) {}
    bool filled_its_body() const override { return cover && tipping_t::filled_its_body(); }
    void draw(scr_coord pos, scr_size size) override {
        draws++;
        tipping_t::draw(pos, size);
    }
};

// Windows are drawn only where the plain windows above leave them visible, frames and shadows
// included: the frame is the one drawing every window whole gives, and a window hidden under
// another is not drawn at all, though one under a see-through window is.
TEST_F(window_draw_test, windows_hidden_by_plain_windows_above_are_not_drawn) {
    const bool saved_shadows = gui_theme_t::gui_drop_shadows, saved_frame = env_t::window_frame_active;
    gui_theme_t::gui_drop_shadows = true;
    env_t::window_frame_active = true;
    struct placed_t {
        const char* name;
        scr_coord at;
        scr_size size;
    };
    std::vector<counted_t*> wins;
    for (const placed_t& p :
         {placed_t{"Ground", {0, 200}, {400, 260}}, placed_t{"Hidden", {60, 60}, {100, 60}},
          placed_t{"Low", {20, 30}, {200, 150}}, placed_t{"Cover", {40, 50}, {140, 90}},
          placed_t{"Side", {150, 120}, {160, 100}}, placed_t{"Half", {20, 250}, {200, 100}},
          placed_t{"Left", {10, 240}, {110, 130}}, placed_t{"Under glass", {400, 300}, {120, 80}},
          placed_t{"Glass", {380, 280}, {200, 120}}}) {
        auto* w = new counted_t(p.name);
        w->set_windowsize(p.size);
        create_win(p.at.x, p.at.y, w, w_info, magic_none);
        wins.push_back(w);
    }
    wins.back()->set_transparent(50, color_idx_to_rgb(COL_WHITE));
    frame(1000);
    frame(2000);
    const std::vector<PIXVAL> occluded = gui_kit::frame_pixels();
    EXPECT_EQ(wins[1]->draws, 1) << "only before the windows above had been drawn once";
    EXPECT_EQ(wins[7]->draws, 2);
    EXPECT_EQ(wins[2]->draws, 2);
    for (counted_t* w : wins) w->cover = false;
    frame(3000);
    EXPECT_EQ(wins[1]->draws, 2);
    EXPECT_TRUE(gui_kit::frame_pixels() == occluded);
    gui_theme_t::gui_drop_shadows = saved_shadows;
    env_t::window_frame_active = saved_frame;
}

TEST_F(window_draw_test, golden_frame_of_stacked_windows_with_gadgets_a_tooltip_and_the_status_bar) {
    TearDown();
    start(320, 240);
    gui_kit::fake_clock_t clock;
    open_world();
    auto* back = new tipping_t("Back");
    back->help = "general.txt";
    back->set_resizemode(gui_frame_t::diagonal_resize);
    back->set_windowsize(scr_size(160, 90));
    auto* front = new tipping_t("Front");
    front->set_windowsize(scr_size(150, 80));
    front->tip = "Tip";
    front->at = scr_coord(200, 60);
    create_win(20, 40, back, w_info, magic_none);
    create_win(110, 90, front, w_info, magic_none);
    mouse_at(150, 140);
    frame(300000);

    const std::vector<PIXVAL> px = gui_kit::frame_pixels();
    const std::string png = ::testing::TempDir() + "jor_gui_golden_" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(gui_kit::write_png(png, W, H, px));
    int w = 0, h = 0;
    std::vector<PIXVAL> back_from_png;
    ASSERT_TRUE(gui_kit::read_png(png, w, h, back_from_png));
    if (const char* keep = getenv("JOR_KEEP_GOLDEN")) {
        gui_kit::write_png(keep, W, H, px);
    }
    remove(png.c_str());
    EXPECT_EQ(w, W);
    EXPECT_EQ(h, H);
    EXPECT_TRUE(back_from_png == px) << "the PNG dump must give the frame back";

    // By hand: the front title bar, its close letter, the tooltip box and the status bar.
    const PIXVAL title = PIXVAL(front->get_titlecolor());
    EXPECT_EQ(gui_kit::frame_pixel(110 + 140, 90 + 8), title);
    EXPECT_EQ(gui_kit::frame_pixel(110 + 5, 90 + 8), color_idx_to_rgb(COL_BLACK)); // the "X" fallback letter
    EXPECT_EQ(gui_kit::frame_pixel(110 + 16 + 5, 90 + 8), color_idx_to_rgb(COL_BLACK)); // "s": not pinned
    EXPECT_EQ(gui_kit::frame_pixel(110 + 2 * 16 + 5, 90 + 8), 0xFFFF); // the title text, front colour
    EXPECT_EQ(gui_kit::frame_pixel(201, 61), env_t::tooltip_color);
    EXPECT_EQ(gui_kit::frame_pixel(W - 2, H - 2), gui_theme_t::gui_color_statusbar_background);
    // The back window lies below: its title is darkened toward black.
    EXPECT_NE(gui_kit::frame_pixel(20 + 80, 40 + 8), title);
    // Pinned after looking at the dump (JOR_KEEP_GOLDEN=file.png writes it); the status bar shows
    // the active company's name in its first colour; the tooltip is a raised name plate.
    EXPECT_EQ(fnv1a(px), 5046312980862526857ull);
}

} // namespace
