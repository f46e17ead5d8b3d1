#include "gui/jorwin.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "gui/gui_frame.h"
#include "gui_test_kit.h"
#include "jorevent.h"

namespace {

// Records what it receives; may close itself on opening or on a press.
class probe_frame_t : public gui_frame_t {
public:
    std::vector<std::string>* log;
    bool close_on_open = false;
    bool close_on_press = false;
    explicit probe_frame_t(std::vector<std::string>* l, const char* name) : log(l), name(name) {}
    ~probe_frame_t() override { log->push_back(name + " deleted"); }
    bool infowin_event(const event_t* ev) override {
        if (ev->ev_class == EV_WINDOW) {
            log->push_back(name + (ev->ev_code == WINCODE_OPEN ? " open" : " close"));
            if (ev->ev_code == WINCODE_OPEN && close_on_open) destroy_win(this);
            return true;
        }
        if (ev->ev_class == EV_PRESS && close_on_press) {
            destroy_win(this);
            // Still alive while its own event runs.
            log->push_back(name + " handled press");
            return true;
        }
        return false;
    }

private:
    std::string name;
};

// Pointer events are routed on a screen: its bottom strip belongs to the status bar.
class WindowManagerTest : public ::testing::Test {
protected:
    std::vector<std::string> log;
    std::string font;
    void SetUp() override { font = gui_kit::start_screen(640, 480, "manager"); }
    void TearDown() override {
        destroy_all_win(true);
        gui_kit::stop_screen(font);
    }
};

TEST_F(WindowManagerTest, windows_stack_and_close_in_order) {
    auto* a = new probe_frame_t(&log, "a");
    auto* b = new probe_frame_t(&log, "b");
    create_win(10, 40, a, w_info, magic_none);
    create_win(30, 40, b, w_info, magic_welt_gui_t);
    EXPECT_EQ(win_get_open_count(), 2);
    EXPECT_TRUE(win_is_top(b));
    EXPECT_EQ(win_get_pos(a), scr_coord(10, 40));

    // A second window of an open kind is not opened.
    create_win(0, 0, new probe_frame_t(&log, "c"), w_info, magic_welt_gui_t);
    EXPECT_EQ(win_get_open_count(), 2);

    // Pin b with its gadget (the last box from the left edge: close, then pin).
    event_t press(EV_PRESS), release(EV_RELEASE);
    press.ev_code = release.ev_code = BUTTON_LEFT;
    press.cx = press.mx = release.cx = release.mx = 30 + 16 + 4;
    press.cy = press.my = release.cy = release.my = 44;
    check_pos_win(&press);
    check_pos_win(&release);
    destroy_all_win(false); // the pinned one stays
    EXPECT_FALSE(win_is_open(a));
    EXPECT_TRUE(win_is_open(b));
    EXPECT_TRUE(destroy_win(magic_welt_gui_t));
    EXPECT_EQ(win_get_top(), nullptr);
    EXPECT_FALSE(destroy_win(b));
    EXPECT_EQ(log, (std::vector<std::string>{"a open", "b open", "c deleted", "a close", "a deleted",
                                             "b close", "b deleted"}));
}

TEST_F(WindowManagerTest, a_window_closing_itself_goes_after_its_event) {
    auto* opener = new probe_frame_t(&log, "banner");
    opener->close_on_open = true;
    create_win(0, 0, opener, w_info, magic_none);
    EXPECT_EQ(win_get_open_count(), 0);

    auto* clicked = new probe_frame_t(&log, "dialog");
    clicked->close_on_press = true;
    create_win(0, 0, clicked, w_info, magic_none);
    event_t press(EV_PRESS);
    press.ev_code = 1;
    press.cx = press.mx = 5;
    press.cy = press.my = 60; // below the title bar
    EXPECT_TRUE(check_pos_win(&press));
    EXPECT_FALSE(win_is_open(clicked));
    EXPECT_EQ(log, (std::vector<std::string>{"banner open", "banner close", "banner deleted", "dialog open",
                                             "dialog handled press", "dialog close", "dialog deleted"}));
}

} // namespace
