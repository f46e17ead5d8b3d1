// The start banner: each button leaves the window state the start-up loop reads, clicks outside
// the banner are swallowed, the credits rise a pixel per 70 ms at most once a frame and start
// again after the last row, and the banner's look is pinned by its pixel digest.
#include "gui/banner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "dataobj/environment.h"
#include "display/colors.h"
#include "display/text.h"
#include "gui/banner_text.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "gui/loadsave_frame.h"
#include "gui/scenario_frame.h"
#include "gui/server_frame.h"
#include "gui_test_kit.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "../display/display_fixture.h"

namespace fs = std::filesystem;

namespace {

constexpr int W = 640, H = 480;

// Member initialisers read the old settings before SetUp changes them, so TearDown can put them
// back. The order of declaration matters: user is built from root, so root must stay above it.
class banner_test : public ::testing::Test {
protected:
    std::string font;
    karte_t* world = nullptr;
    fs::path root = fs::path(::testing::TempDir()) / ("banner_" + std::to_string(getpid()));
    fs::path old_dir = fs::current_path();
    const char* old_user = env_t::user_dir;
    std::string user = (root / "user").string() + "/";
    std::string old_announce = env_t::announce_server_address;
    bool old_quit = env_t::quit_jorvalund;

    void SetUp() override {
        font = gui_kit::start_screen(W, H, "banner");
        gui_theme_t::init_gui_defaults();
        fs::create_directories(root / "user" / "save");
        // env_t::user_dir takes a bare pointer into the string user, which must therefore stay
        // unchanged until TearDown has put the old pointer back.
        env_t::user_dir = user.c_str();
        fs::current_path(root / "user");
        env_t::announce_server_address.clear();
        env_t::quit_jorvalund = false;
        world = new karte_t();
        world->init_tiles(8, 8);
        world->init_new_player(0, player_t::HUMAN);
        world->switch_active_player(0, true);
        win_set_world(world);
    }
    void TearDown() override {
        // Windows go first, while the world they may refer to still exists. Then the window code
        // is made to forget the world, and after that the world is deleted.
        destroy_all_win(true);
        win_set_world(nullptr);
        delete world;
        env_t::quit_jorvalund = old_quit;
        env_t::announce_server_address = old_announce;
        // The process leaves the temporary directory before remove_all deletes it; otherwise the
        // rest of the run would have a current directory that no longer exists.
        fs::current_path(old_dir);
        env_t::user_dir = old_user;
        fs::remove_all(root);
        gui_kit::stop_screen(font);
    }
    // Opens the banner centred, as the start-up's modal loop does.
    banner_t* open() {
        auto* b = new banner_t();
        const scr_size s = b->get_windowsize();
        create_win((W - s.w) / 2, (H - s.h) / 2, b, w_info, magic_none);
        return b;
    }
    // The screen centre of a button of the banner's button table.
    scr_coord centre_of(banner_t* b, const button_t& button) {
        // Relies on the button table being the banner's last component. Button positions are
        // relative to the table and the table's to the window, so the three offsets add up; a 90 x
        // 14 button then adds (45, 7) to reach its middle.
        const gui_component_t* table = b->get_components().back();
        const scr_coord p = win_get_pos(b) + table->get_pos() + button.get_pos();
        return p + scr_coord(button.get_size().w / 2, button.get_size().h / 2);
    }
    void click(scr_coord at) { gui_kit::script_t().press(at.x, at.y).release(at.x, at.y).run(); }
};

template <class T>
bool is(gui_frame_t* f) {
    // dynamic_cast turns a null window into null, so a missing window counts as the wrong kind. As
    // a plain function per type, is<T> can be stored in the kind column below.
    return dynamic_cast<T*>(f) != nullptr;
}

TEST_F(banner_test, each_button_leaves_the_state_the_start_up_reads) {
    // open is the number of windows left after the click. magic and kind name the window that must
    // be among them; a null kind skips that check. Loading a map and loading a scenario share
    // magic_load_t, so the type tells them apart.
    const struct {
        button_t banner_t::*button;
        int open;
        ptrdiff_t magic;
        bool (*kind)(gui_frame_t*);
        bool quit;
    } cases[] = {{&banner_t::new_map, 0, magic_none, nullptr, false},
                 {&banner_t::load_map, 1, magic_load_t, is<loadsave_frame_t>, false},
                 {&banner_t::load_scenario, 1, magic_load_t, is<scenario_frame_t>, false},
                 {&banner_t::join_map, 1, magic_server_frame_t, is<server_frame_t>, false},
                 {&banner_t::quit, 0, magic_none, nullptr, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.magic);
        env_t::quit_jorvalund = false;
        // Without this second window, a count of 0 would merely show that the banner closed. With
        // it, 0 means that the button closed the other window too, and 1 that the new dialog alone
        // is open.
        create_win(0, 40, new gui_frame_t("other"), w_info, magic_none);
        banner_t* b = open();
        click(centre_of(b, b->*c.button));
        EXPECT_FALSE(win_is_open(b));
        EXPECT_EQ(win_get_open_count(), c.open);
        if (c.kind) {
            EXPECT_TRUE(c.kind(win_get_magic(c.magic)));
        }
        EXPECT_EQ(env_t::quit_jorvalund, c.quit);
        destroy_all_win(true);
    }
}

// A window with a button that counts clicks, under the banner.
struct counting_t : gui_frame_t, action_listener_t {
    button_t b;
    int clicks = 0;
    counting_t() : gui_frame_t("under") {
        set_table_layout(1, 0);
        b.init(button_t::roundbox, "x");
        b.add_listener(this);
        add_component(&b);
        reset_min_windowsize();
        set_windowsize(scr_size(100, 60));
    }
    bool action_triggered(gui_action_creator_t*, value_t) override { return ++clicks; }
};

TEST_F(banner_test, clicks_outside_the_banner_are_swallowed) {
    auto* under = new counting_t();
    create_win(0, 40, under, w_info, magic_none);
    const scr_coord on_button = win_get_pos(under) + scr_coord(0, gui_theme_t::gui_titlebar_height) +
                                under->b.get_pos() + scr_coord(5, 5);
    click(on_button);
    ASSERT_EQ(under->clicks, 1) << "the button is reached without the banner";
    banner_t* b = open();
    ASSERT_GT(win_get_pos(b).x, on_button.x) << "the banner does not cover the button";
    click(on_button);
    EXPECT_EQ(under->clicks, 1);
    EXPECT_TRUE(win_is_open(b));
    EXPECT_TRUE(win_is_open(under));
}

TEST_F(banner_test, credits_rise_a_pixel_per_70_ms_at_most_once_a_frame_and_start_again) {
    gui_kit::fake_clock_t clock;
    gui_kit::fake_clock_t::now = 10000;
    banner_text_t credits;
    EXPECT_EQ(credits.get_min_size(), scr_size(0, 5 * large_font_total_height + 2));
    credits.set_size(scr_size(300, credits.get_min_size().h));
    gui_kit::fake_clock_t::now = 10001;
    credits.draw(scr_coord(0, 0));
    EXPECT_EQ(credits.get_line(), 1) << "the first drawing scrolls";
    credits.draw(scr_coord(0, 0));
    EXPECT_EQ(credits.get_line(), 1);
    gui_kit::fake_clock_t::now = 10071;
    credits.draw(scr_coord(0, 0));
    EXPECT_EQ(credits.get_line(), 2);
    // After a slow spell one pixel per frame until the time base caught up.
    gui_kit::fake_clock_t::now = 10001 + 70 * 5;
    // The last step was at 10071, so 10351 is 280 ms or four steps later. The first four draws go
    // from 2 to 6 and the last two find nothing due.
    for (int i = 0; i < 6; i++) credits.draw(scr_coord(0, 0));
    EXPECT_EQ(credits.get_line(), 6);
    // The end: 122 rows, restarting when the row after the six shown is the end marker.
    int rows = 0;
    while (banner_text_t::scrolltext[rows * 2]) rows++;
    EXPECT_EQ(rows, 122);
    int line = credits.get_line(), draws = 0;
    while (credits.get_line() != 0 && draws < 100000) {
        gui_kit::fake_clock_t::now += 70;
        credits.draw(scr_coord(0, 0));
        ASSERT_TRUE(credits.get_line() == line + 1 || credits.get_line() == 0);
        line = credits.get_line();
        draws++;
    }
    // Six pixels were scrolled before the loop, and the draw that returns to 0 is counted as well.
    // With 122 rows that makes 116 font heights: at a height of 14, 1624 steps and 1618 draws.
    EXPECT_EQ(draws + 6, (rows - 6) * large_font_total_height);
    gui_kit::fake_clock_t::now += 70;
    credits.draw(scr_coord(0, 0));
    EXPECT_EQ(credits.get_line(), 1) << "no jump in timing";
}

// Mixes in each pixel as its low byte and then the remaining bits, by an xor and a multiplication
// that wraps at 64 bits, so the digest depends on the order of the pixels as well as their values.
// Changing the start value or the multiplier would invalidate the digest pinned below.
uint64 fnv1a(const std::vector<PIXVAL>& px) {
    uint64 h = 1469598103934665603ull;
    for (PIXVAL p : px) {
        h = (h ^ (p & 0xFF)) * 1099511628211ull;
        h = (h ^ (p >> 8)) * 1099511628211ull;
    }
    return h;
}

TEST_F(banner_test, golden_frame) {
    gui_kit::fake_clock_t clock;
    gui_kit::fake_clock_t::now = 50000;
    banner_t banner;
    std::fill(fake_platform_t::buffer.begin(), fake_platform_t::buffer.end(), 0);
    banner.draw(scr_coord(10, 10), banner.get_windowsize());
    std::vector<PIXVAL> px = gui_kit::frame_pixels();
    // The version line carries the build date: blanked.
    const gui_component_t* version = banner.get_components()[1];
    for (int y = 10 + version->get_pos().y; y < 10 + version->get_pos().y + version->get_size().h; y++) {
        for (int x = 0; x < W; x++) px[(size_t)y * W + x] = 0;
    }
    if (const char* keep = getenv("JOR_KEEP_GOLDEN"))
        gui_kit::write_png(std::string(keep) + "banner.png", W, H, px);
    EXPECT_EQ(gui_kit::frame_pixel(10, 10), color_idx_to_rgb(15)) << "the top line";
    EXPECT_EQ(fnv1a(px), 14601428406915426339ull) << "pinned after looking at the dump";
}

} // namespace
