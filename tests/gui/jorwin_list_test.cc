// The window list: magic numbers and their groups, duplicates, the 64-window limit, remembered
// positions and sizes, topping and closing order, and time-limited windows.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "dataobj/environment.h"
#include "gui/gui_frame.h"
#include "gui/jorwin.h"
#include "gui_test_kit.h"
#include "gui/messagebox.h"
#include "jorevent.h"

// Checks how the window list opens, tops, replaces and closes windows, by the return values of
// create_win and destroy_win and by the order in which frames hear of it. Each probe frame writes
// its window events and its own deletion into one shared vector, which a test empties just before
// the step it wants to look at. The fixture starts from an empty log and no remembered sizes, and
// closes all windows before the screen goes.
static_assert(magic_mainhelp == 28 && magic_finances_t == 29 && magic_jump == 173);
static_assert(magic_headquarter == 189 && magic_font == 210 && magic_convoi_info == 211);
// 0xd3 is 211, so these blocks start 65536, 131072 and 196608 above magic_convoi_info. Up to 65535
// can be added to a base before the next block begins.
static_assert(magic_convoi_detail == 0x100d3 && magic_halt_info == 0x200d3 && magic_halt_detail == 0x300d3);
static_assert(magic_toolbar == 0x400d3 && magic_max == 0x401d3);

namespace {

// Global rather than a fixture member because probes write to it from their destructors, which the
// window manager runs at a time of its own. What TearDown adds is wiped by the next SetUp.
std::vector<std::string> events;

struct probe_t : gui_frame_t {
    std::string name;
    explicit probe_t(const char* n, resize_modes mode = no_resize) : gui_frame_t(n), name(n) {
        set_resizemode(mode);
    }
    ~probe_t() override { events.push_back(name + " deleted"); }
    bool infowin_event(const event_t* ev) override {
        if (ev->ev_class == EV_WINDOW) {
            // The event code is the index, so open, close, top and lost have to keep the values 1
            // to 4, and a further code needs its own entry here.
            static const char* const codes[] = {"", "open", "close", "top", "lost"};
            events.push_back(name + " " + codes[ev->ev_code]);
        }
        return gui_frame_t::infowin_event(ev);
    }
};

class window_list_test : public ::testing::Test {
protected:
    // Initialised when the fixture is built, before SetUp changes the settings, which are shared
    // by every test in the program.
    bool saved_second = env_t::second_open_closes_win, saved_remember = env_t::remember_window_positions;
    bool saved_right = env_t::window_buttons_right;
    std::string font;
    // Pointer events are routed on a screen: its bottom strip belongs to the status bar.
    void SetUp() override {
        font = gui_kit::start_screen(640, 480, "list");
        events.clear();
        win_clear_remembered_sizes();
        win_set_world(nullptr);
        env_t::second_open_closes_win = false;
        env_t::remember_window_positions = true;
        // Puts the close gadget in the left corner, where the click in the remembered positions
        // test looks for it.
        env_t::window_buttons_right = false;
    }
    void TearDown() override {
        destroy_all_win(true);
        // Deletes frames still waiting for it while the saved settings and the screen are not yet
        // restored.
        process_kill_list();
        win_clear_remembered_sizes();
        env_t::second_open_closes_win = saved_second;
        env_t::remember_window_positions = saved_remember;
        env_t::window_buttons_right = saved_right;
        gui_kit::stop_screen(font);
    }
};

TEST(magic_groups, company_blocks_share_their_base) {
    // The company blocks are 16 numbers wide: 44 is 29 + 15 and still gives 29, while 45 starts
    // the next block. Numbers outside such blocks, like 28, 189 and 216, are their own base.
    const std::pair<ptrdiff_t, ptrdiff_t> cases[] = {{28, 28},   {29, 29},   {44, 29},   {45, 45},
                                                     {60, 45},   {172, 157}, {173, 173}, {188, 173},
                                                     {189, 189}, {216, 216}};
    for (auto [magic, base] : cases) EXPECT_EQ(guess_magic_number(magic), base) << magic;
}

TEST_F(window_list_test, a_second_window_of_a_kind_tops_the_first_or_closes_it) {
    auto* first = new probe_t("first");
    ASSERT_EQ(create_win(10, 40, first, w_info, magic_reliefmap), 1);
    create_win(10, 40, new probe_t("other"), w_info, magic_none);
    events.clear();
    // For a w_info duplicate, create_win deletes the new frame itself, without ever sending it an
    // open event. The caller must not use the pointer after a -1 here.
    EXPECT_EQ(create_win(10, 40, new probe_t("again"), w_info, magic_reliefmap), -1);
    EXPECT_TRUE(win_is_top(first));
    EXPECT_EQ(events, (std::vector<std::string>{"first top", "again deleted"}));

    env_t::second_open_closes_win = true;
    events.clear();
    EXPECT_EQ(create_win(10, 40, new probe_t("third"), w_info, magic_reliefmap), -1);
    EXPECT_EQ(win_get_magic(magic_reliefmap), nullptr);
    EXPECT_EQ(win_get_open_count(), 1);
    // "first" was topped above, so closing it tops "other" before its own close event. The new
    // frame is dropped last, and neither window of this kind remains.
    EXPECT_EQ(events,
              (std::vector<std::string>{"other top", "first close", "first deleted", "third deleted"}));
}

TEST_F(window_list_test, the_65th_window_replaces_the_oldest_news_window_or_is_refused) {
    for (int i = 0; i < 64; i++) {
        // Only the windows at 3 and 7 are news, so exactly two further windows can find a place.
        gui_frame_t* f = i == 3 || i == 7 ? static_cast<gui_frame_t*>(new news_img("n")) : new probe_t("w");
        ASSERT_EQ(create_win(0, 40, f, w_info, magic_none), i + 1);
    }
    events.clear();
    auto* extra = new probe_t("extra");
    // One window went and one came, so the count returned stays at the limit of 64.
    EXPECT_EQ(create_win(0, 40, extra, w_info, magic_none), 64);
    EXPECT_TRUE(win_is_top(extra));
    EXPECT_EQ(events.size(), 1u); // only its open event: the news window went without a probe
    auto* more = new probe_t("more");
    EXPECT_EQ(create_win(0, 40, more, w_info, magic_none), 64); // the second news window
    auto* refused = new probe_t("refused");
    // Unlike the -1 for a duplicate kind, this one leaves the frame with the caller, who has to
    // delete it.
    EXPECT_EQ(create_win(0, 40, refused, w_info, magic_none), -1);
    EXPECT_FALSE(win_is_open(refused));
    delete refused; // not taken over
}

TEST_F(window_list_test, positions_are_remembered_unless_the_window_closes_itself) {
    const ptrdiff_t convoy5 = magic_convoi_info + 5;
    EXPECT_EQ(convoy5, 216);
    auto* w = new probe_t("convoy");
    create_win(120, 90, w, w_info, convoy5);
    EXPECT_TRUE(destroy_win(w));
    auto* again = new probe_t("convoy");
    // Without coordinates, create_win uses the position recorded when the last window with this
    // magic number was closed.
    create_win(again, w_info, convoy5);
    EXPECT_EQ(win_get_pos(again), scr_coord(120, 90));

    // Its own close gadget closes it while it handles the event: no position is recorded.
    win_set_pos(again, 300, 300);
    event_t press(EV_PRESS), release(EV_RELEASE);
    press.ev_code = release.ev_code = BUTTON_LEFT;
    // The window is at 300,300, so 302,302 lies on its close gadget. Both press and release must
    // be there, as the gadget acts only on release.
    press.mx = press.cx = release.mx = release.cx = 300 + 2;
    press.my = press.cy = release.my = release.cy = 300 + 2;
    check_pos_win(&press);
    check_pos_win(&release);
    EXPECT_FALSE(win_is_open(again));
    auto* third = new probe_t("convoy");
    create_win(third, w_info, convoy5);
    EXPECT_EQ(win_get_pos(third), scr_coord(120, 90));
}

TEST_F(window_list_test, company_windows_share_one_remembered_size) {
    auto* one = new probe_t("finances1", gui_frame_t::diagonal_resize);
    create_win(0, 40, one, w_info, magic_finances_t + 1);
    one->set_windowsize(scr_size(333, 222));
    destroy_win(one);
    auto* three = new probe_t("finances3", gui_frame_t::diagonal_resize);
    // 30 and 32 both have the base 29, so the size left by company 1 applies to company 3 as well.
    create_win(0, 40, three, w_info, magic_finances_t + 3);
    EXPECT_EQ(three->get_windowsize(), scr_size(333, 222));
    auto* fixed = new probe_t("finances4");
    create_win(0, 40, fixed, w_info, magic_finances_t + 4);
    EXPECT_EQ(fixed->get_windowsize(), scr_size(200, 100)); // its resize mode allows no change
}

TEST_F(window_list_test, closing_the_top_window_tops_the_one_below_first) {
    auto* below = new probe_t("below");
    auto* top = new probe_t("top");
    create_win(0, 40, below, w_info, magic_none);
    create_win(0, 40, top, w_info, magic_none);
    EXPECT_FALSE(top_win(top));
    events.clear();
    EXPECT_TRUE(destroy_win(top));
    // The window below is topped before the closing one gets its close event, so a frame handling
    // its close is no longer the top one.
    EXPECT_EQ(events, (std::vector<std::string>{"below top", "top close", "top deleted"}));
    // The frame is already deleted here, so these two calls may compare the pointer with the list
    // but must not read through it.
    EXPECT_FALSE(destroy_win(top));
    EXPECT_EQ(win_get_pos(top), scr_coord(-1, -1));

    auto* timed = new probe_t("timed");
    create_win(0, 40, timed, w_time_delete, magic_none);
    const jorwin_t* rec = win_get_record(timed);
    ASSERT_NE(rec, nullptr);
    // A timed window is stored as an ordinary w_info with a duration of 80; one without a limit
    // holds the largest 32-bit value.
    EXPECT_EQ(rec->wt, w_info);
    EXPECT_EQ(rec->dauer, 80u);
    EXPECT_EQ(win_get_record(below)->dauer, 4294967295u);
}

TEST_F(window_list_test, a_frame_opened_twice_with_do_not_delete_stays_with_its_creator) {
    // Lives on the stack, so a deletion by the window manager would be fatal. Neither the refused
    // second opening nor the closing may log "keeper deleted".
    probe_t keeper("keeper");
    create_win(0, 40, &keeper, w_do_not_delete, magic_toolbar + 1);
    EXPECT_EQ(create_win(0, 40, &keeper, w_do_not_delete, magic_toolbar + 1), -1);
    // Has to come before the end of the scope, or the list would keep a pointer to a dead frame.
    destroy_all_win(true);
    EXPECT_EQ(events, (std::vector<std::string>{"keeper open", "keeper close"}));
    events.clear();
}

} // namespace
