// The city list under a real X server (xvfb-run): xdotool clicks a city's row outside its
// position button, and the city's window opens.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>

#include "../playable_slice_kit.h"
#include "gui/citylist_frame.h"
#include "gui/citylist_stats.h"

// The X11 and D-Bus client libraries keep allocations past SDL's shutdown.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

namespace {

std::string output_of(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof(buf), p)) out += buf;
        pclose(p);
    }
    return out;
}

class citylist_window_test : public playable_slice_t {
protected:
    citylist_window_test() : playable_slice_t("citylist_window_") {}
    std::string window;
    scr_coord last = scr_coord(-1, -1);

    void start_platform() override {
        if (__lsan_disable) __lsan_disable();
        setenv("SDL_VIDEODRIVER", "x11", 1);
        const int flags[2] = {0, 0};
        ASSERT_EQ(dr_os_init(flags), 1);
        ASSERT_STRNE(SDL_GetCurrentVideoDriver(), "dummy");
    }
    void TearDown() override {
        playable_slice_t::TearDown();
        if (__lsan_enable) __lsan_enable();
    }
    const std::string& win() {
        if (window.empty()) {
            const std::string found = output_of("timeout 60 xdotool search --sync --onlyvisible --pid " +
                                                std::to_string(getpid()) + " | head -n 1");
            window = found.substr(0, found.find('\n'));
        }
        return window;
    }
    // Runs xdotool and waits until SDL holds one event more than before.
    void send(const std::string& action) {
        SDL_PumpEvents();
        const int before = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        output_of("xdotool " + action);
        for (int i = 0; i < 200; i++) {
            SDL_PumpEvents();
            if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > before) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ADD_FAILURE() << "no event came for xdotool " << action;
    }
    void motion(scr_coord at, bool) override {
        if (at == last) return;
        last = at;
        ASSERT_FALSE(win().empty()) << "the game's window did not appear";
        send("mousemove --window " + win() + " " + std::to_string(at.x) + " " + std::to_string(at.y));
    }
    void button(scr_coord at, bool down) override {
        motion(at, down);
        send(std::string(down ? "mousedown" : "mouseup") + " 1");
    }
    void close_window() override { kill(getpid(), SIGTERM); }
};

TEST_F(citylist_window_test, a_click_on_a_city_row_opens_the_citys_window) {
    make();
    ASSERT_FALSE(world.get_cities().empty());
    auto* f = new citylist_frame_t();
    create_win(40, 80, f, w_info, magic_citylist_frame_t);
    display_all_win();
    dr_prepare_flush();
    dr_flush();
    auto* row = dynamic_cast<citylist_stats_t*>(f->get_list().get_element(0));
    ASSERT_NE(row, nullptr);
    // The row's label on the screen: window, title bar, tab page, list and row.
    const gui_component_t* page = f->get_main_tabs().get_tab(0);
    ASSERT_NE(page, nullptr);
    const scr_coord w = win_get_pos(f);
    const scr_coord at(w.x + f->get_main_tabs().get_pos().x + page->get_pos().x + f->get_list().get_pos().x +
                           row->get_pos().x + row->get_label().get_pos().x + 10,
                       w.y + gui_theme_t::gui_titlebar_height + f->get_main_tabs().get_pos().y +
                           page->get_pos().y + f->get_list().get_pos().y + row->get_pos().y +
                           row->get_size().h / 2);
    click(at);
    for (int i = 0; i < 10; i++) handle();
    // The new window is on top; any window of the city window's kind will do.
    gui_frame_t* top = win_get_top();
    const bool opened = top && top != f && top->get_rdwr_id() == magic_city_info_t;
    EXPECT_TRUE(opened) << "clicked at " << at.x << "," << at.y;
}

} // namespace
