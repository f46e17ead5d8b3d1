// Starts the game from its command line under the X server (xvfb-run) without a game to load: the
// new-world dialog comes up, and a click on "Starte Spiel" makes a new world. A start banner in
// front of it is left with "Neue Karte".
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "../game_process_kit.h"

namespace {

using game_process::output_of;

class new_world_window_test : public game_process::game_process_test_t {
protected:
    new_world_window_test() : game_process_test_t("new_world_window") {}

    std::string log_text() const { return game_process::read_file(home + "jorvalund/jorv.log"); }
    size_t count_in_log(const std::string& text) const {
        const std::string all = log_text();
        size_t n = 0;
        for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) n++;
        return n;
    }
    // x, y, width and height of the last window logged as opened under magic (hexadecimal), after
    // the log's byte from; empty when there is none.
    std::vector<int> logged_window(const std::string& magic, size_t from = 0) const {
        const std::string key = "window " + magic + " at ";
        const std::string all = log_text();
        std::vector<int> found;
        for (size_t at = all.find(key, from); at != std::string::npos; at = all.find(key, at + 1)) {
            int x, y, w, h;
            if (sscanf(all.c_str() + at + key.size(), "%d,%d size %dx%d", &x, &y, &w, &h) == 4)
                found = {x, y, w, h};
        }
        return found;
    }
    // Waits up to about a minute until pred holds; whether it did.
    template <class P>
    bool wait_until(P pred, int tenths = 600) const {
        for (int i = 0; i < tenths; i++) {
            if (pred()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // Clicks at column x of the window rectangle r, row by row up from its bottom edge, until done
    // holds: the lowest button there is the one meant (the dialogs keep their main button in the
    // bottom rows, with nothing else below it in that column).
    bool click_up_from_bottom(const std::string& win, const std::vector<int>& r, int x, auto done) {
        for (int dy = 3; dy < 80 && dy < r[3]; dy += 3) {
            const int y = r[1] + r[3] - dy;
            output_of("xdotool mousemove --window " + win + " " + std::to_string(x) + " " +
                      std::to_string(y) + " click 1");
            if (wait_until(done, 5)) return true;
        }
        return false;
    }
};

TEST_F(new_world_window_test, the_program_shows_the_new_world_dialog_and_starte_spiel_makes_a_world) {
    ASSERT_EQ(start_game(JOR_BUILD_DIR "/", {"-log", "-debug", "4"}, false), 0);
    const std::string win = game_window();
    ASSERT_FALSE(win.empty()) << "the game's window did not appear";

    // The banner comes first, when it is more than a placeholder: "Neue Karte" is the lowest button in
    // the left column.
    const auto dialog_up = [&] { return !logged_window("0x4").empty(); };
    ASSERT_TRUE(wait_until([&] { return count_in_log("Show banner") > 0; })) << log_text();
    if (!wait_until(dialog_up, 50)) {
        const std::vector<int> banner = logged_window("0xFFFFFFFFFFFFFFFF", log_text().find("Show banner"));
        ASSERT_EQ(banner.size(), 4u) << "neither the banner nor the new-world dialog is in the log";
        EXPECT_TRUE(click_up_from_bottom(win, banner, banner[0] + banner[2] / 6, dialog_up))
            << "no click left the banner";
    }
    ASSERT_TRUE(wait_until(dialog_up)) << "the new-world dialog did not come up";
    const std::vector<int> dialog = logged_window("0x4");

    // "Starte Spiel" is the left button of the lowest row.
    const size_t worlds = count_in_log("karte_t::init():\tinit_tiles");
    const auto world_made = [&] { return count_in_log("karte_t::init():\tinit_tiles") > worlds; };
    EXPECT_TRUE(click_up_from_bottom(win, dialog, dialog[0] + dialog[2] / 4, world_made))
        << "no new world was made";
    EXPECT_EQ(stop_game(), 0);
}

} // namespace
