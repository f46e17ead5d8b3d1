// Runs the game under the X server (xvfb-run) with a user folder of its own and plays the minimap
// window with xdotool: a wheel step over the map zooms it in, and a right drag then scrolls it,
// both seen in the window's picture as the X server shows it (captured with xwd).
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "../game_process_kit.h"
#include "../start_savegame.h"

namespace {

using namespace game_process;

class minimap_window_test : public game_process_test_t {
protected:
    minimap_window_test() : game_process_test_t("minimap_window") {}
    void start_game(std::vector<std::string> args) {
        // Without a game to load the program would wait in the start dialogs.
        if (start_savegame::place(home + "jorvalund/save", "start.sve"))
            args.insert(args.end(), {"-load", "start.sve"});
        game_process_test_t::start_game(JOR_BUILD_DIR "/", std::move(args), false);
    }
};

TEST_F(minimap_window_test, a_wheel_step_zooms_and_a_right_drag_scrolls_the_map) {
    start_game({"-pause", "-log", "-debug", "4"});
    const std::string win = game_window();
    ASSERT_FALSE(win.empty()) << "the game's window did not appear";
    // Until the world is up: the icon bar, drawn after the map, covers the top rows.
    const image_t up = capture_until(win, [&](const image_t& s) {
        int bar = 0;
        for (int y = 0; y < 16 && s.h > 16; y++)
            for (int x = 0; x < s.w; x++) bar += s.at(x, y) != 0;
        return bar > s.w * 8;
    });
    ASSERT_GT(up.h, 16) << "the world did not come up";
    output_of("xdotool mousemove --window " + win + " 300 300 windowfocus --sync " + win + " key F3");
    const std::vector<int> at = logged_window("0x6");
    ASSERT_EQ(at.size(), 4u) << "the minimap window's place is not in the log";
    const int x0 = at[0], y0 = at[1], x1 = at[0] + at[2], y1 = at[1] + at[3];
    ASSERT_TRUE(x0 >= 0 && y0 >= 0 && x1 <= up.w && y1 <= up.h);
    // The map's part of the window: below the title and the zoom row, inside the frame, near its
    // left edge, where the map begins also when it is narrower than the window's row of buttons.
    const int mx = x0 + std::min(40, at[2] / 2), my = y1 - at[3] / 3;
    image_t last;
    const auto still = [&](const image_t& s) {
        const bool same = last.w == s.w && last.h == s.h && differing(s, last, x0, y0, x1, y1) == 0;
        last = s;
        return same;
    };
    const image_t opened = capture_until(win, still);
    const std::string pointer =
        "xdotool mousemove --window " + win + " " + std::to_string(mx) + " " + std::to_string(my);
    output_of(pointer + " click 4");
    const image_t zoomed = capture_until(
        win, [&](const image_t& s) { return s.w == opened.w && differing(s, opened, x0, y0, x1, y1) > 0; });
    ASSERT_EQ(zoomed.w, opened.w);
    EXPECT_GT(differing(zoomed, opened, x0, y0, x1, y1), 0) << "the wheel step did not zoom the map";
    last = image_t();
    const image_t settled = capture_until(win, still);

    output_of(pointer + " mousedown 3 sleep 0.2 mousemove_relative -- -20 -15 sleep 0.2 mouseup 3");
    const image_t dragged = capture_until(
        win, [&](const image_t& s) { return s.w == settled.w && differing(s, settled, x0, y0, x1, y1) > 0; });
    ASSERT_EQ(dragged.w, settled.w);
    EXPECT_GT(differing(dragged, settled, x0, y0, x1, y1), 0) << "the right drag did not scroll the map";

    EXPECT_EQ(stop_game(), 0);
}

} // namespace
