// Runs the game from its own command line under the X server (xvfb-run) with a program folder
// and a user folder of its own, and plays it with xdotool: the icon bar as the X server shows it
// (captured with xwd) equals the renderer's own screenshot pixel for pixel, a bound key selects
// its tool and highlights its icon, a click on the road icon opens the road toolbar where the
// game logs it, and the screenshot tool's file equals the window's picture.
#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "../game_process_kit.h"
#include "../start_savegame.h"

namespace fs = std::filesystem;

namespace {

using namespace game_process;

class route_window_test : public game_process_test_t {
protected:
    route_window_test() : game_process_test_t("route_window") {}
    std::string program;
    int icon = 32;

    void SetUp() override {
        game_process_test_t::SetUp();
        program = root + "program/";
        // Town names hidden: their labels are not part of what is compared.
        std::ofstream(home + "jorvalund/jorvconf.tab") << "show_names=0\n";
        // The build's install tree, but a pak set folder whose menu configuration is this test's.
        const fs::path build(JOR_BUILD_DIR);
        fs::create_directories(program + "pak/config");
        for (const auto& e : fs::directory_iterator(build)) {
            const std::string name = e.path().filename().string();
            if (name != "pak") fs::create_symlink(e.path(), program + name);
        }
        for (const auto& e : fs::directory_iterator(build / "pak")) {
            if (e.path().filename() != "config")
                fs::create_symlink(e.path(), program + "pak/" + e.path().filename().string());
        }
        for (const auto& e : fs::directory_iterator(build / "pak" / "config")) {
            if (e.path().filename() != "menuconf.tab")
                fs::create_symlink(e.path(), program + "pak/config/" + e.path().filename().string());
        }
        // The remover bound to x, the road toolbar first in the icon bar and the remover beside it.
        std::ofstream(program + "pak/config/menuconf.tab")
            << "general_tool[1]=3,1,,x\n"
               "simple_tool[0]=0,p\n"
               "simple_tool[2]=0,s\n"
               "toolbar[0][0]=toolbar[1],1,,Road tools,roads.txt\n"
               "toolbar[0][1]=general_tool[1]\n"
               "toolbar[1][0]=general_tool[1]\n";
        std::ifstream theme(build / "themes" / "themes.tab");
        for (std::string line; std::getline(theme, line);) {
            if (line.rfind("icon_width=", 0) == 0) icon = std::atoi(line.c_str() + 11);
        }
    }
    // Starts the game of the program folder from its own command line; with wait set, waits for it to end.
    int start_game(std::vector<std::string> args, bool wait) {
        // Without a game to load the program would wait in the start dialogs (a snapshot run
        // skips them).
        if (std::find(args.begin(), args.end(), "-snapshot") == args.end() &&
            start_savegame::place(home + "jorvalund/save", "start.sve"))
            args.insert(args.end(), {"-load", "start.sve"});
        return game_process_test_t::start_game(program, std::move(args), wait);
    }
};

TEST_F(route_window_test, the_icon_bar_keys_and_toolbars_work_in_the_running_game) {
    // The renderer's own picture of the first frame of the world: the golden icon bar.
    ASSERT_EQ(start_game({"-snapshot", "32,32,0,8"}, true), 0);
    const image_t golden = read_bmp(home + "jorvalund/screenshot/jorscr00.bmp");
    ASSERT_GT(golden.h, icon) << "no readable screenshot: "
                              << bytes_of(home + "jorvalund/screenshot/jorscr00.bmp").size();
    fs::remove_all(home + "jorvalund/screenshot");

    // With the debug log, which tells where windows open.
    ASSERT_EQ(start_game({"-pause", "-log", "-debug", "4"}, false), 0);
    const std::string win = game_window();
    ASSERT_FALSE(win.empty()) << "the game's window did not appear";
    const auto bar_as_golden = [&](const image_t& s) {
        return s.w == golden.w && s.h == golden.h && differing(s, golden, 0, 0, s.w, icon) == 0;
    };
    const image_t first = capture_until(win, bar_as_golden);
    ASSERT_EQ(first.w, golden.w);
    ASSERT_EQ(first.h, golden.h);
    EXPECT_EQ(differing(first, golden, 0, 0, first.w, icon), 0) << "the icon bar differs from the renderer's";

    // The key of the remover selects it: its icon (second in the bar) lights up, the rest stays.
    output_of("xdotool mousemove --window " + win + " 300 300 windowfocus --sync " + win + " key x");
    const image_t keyed = capture_until(win, [&](const image_t& s) {
        return s.w == golden.w && differing(s, golden, icon, 0, 2 * icon, icon) > 0;
    });
    ASSERT_EQ(keyed.w, golden.w);
    EXPECT_GT(differing(keyed, golden, icon, 0, 2 * icon, icon), 0)
        << "the remover's icon is not highlighted";
    EXPECT_EQ(differing(keyed, golden, 2 * icon, 0, keyed.w, icon), 0);

    // A click on the road icon opens the road toolbar: a small window appears over the map.
    const image_t before = capture(win);
    output_of("xdotool mousemove --window " + win + " " + std::to_string(icon / 2) + " " +
              std::to_string(icon / 2) + " click 1");
    const int map_bottom = before.h - 64;
    const image_t opened = capture_until(win, [&](const image_t& s) {
        return s.w == before.w && differing(s, before, 0, icon, s.w, map_bottom) >= icon * icon;
    });
    ASSERT_EQ(opened.w, before.w);
    // The game says where the road toolbar's window came up; the picture changed there, and the
    // window is one toolbar of one icon, not the width of the screen.
    const std::vector<int> bar = logged_window("0x400D4");
    ASSERT_EQ(bar.size(), 4u) << "the toolbar window's place is not in the log";
    const int x = bar[0], y = bar[1], w = bar[2], h = bar[3];
    EXPECT_GE(w, icon);
    EXPECT_LT(w, opened.w / 2);
    EXPECT_GT(h, icon);
    EXPECT_LT(h, 3 * icon);
    ASSERT_TRUE(x >= 0 && y >= icon && x + w <= opened.w && y + h <= opened.h) << x << "," << y;
    const image_t shown = capture_until(win, [&](const image_t& s) {
        return s.w == before.w && differing(s, before, x, y + h - icon, x + icon, y + h) >= icon * icon / 2;
    });
    ASSERT_EQ(shown.w, before.w);
    EXPECT_GE(differing(shown, before, x, y + h - icon, x + icon, y + h), icon * icon / 2)
        << "the toolbar's icon is not where the game put its window";

    EXPECT_EQ(stop_game(), 0);
    // Quitting the running game saved it for the next start.
    EXPECT_TRUE(fs::exists(home + "jorvalund/autosave-pak.sve"));
}

TEST_F(route_window_test, the_screenshot_tool_writes_what_the_window_shows) {
    ASSERT_EQ(start_game({}, false), 0);
    const std::string win = game_window();
    ASSERT_FALSE(win.empty()) << "the game's window did not appear";
    // Until the world is up (the icon bar, drawn after the map, is there; the loading screen
    // is black), then the key of the screenshot tool with the pointer on the map.
    const image_t up = capture_until(win, [&](const image_t& s) {
        int bar = 0;
        for (int y = 0; y < icon && s.h > icon; y++)
            for (int x = 0; x < s.w; x++) bar += s.at(x, y) != 0;
        return bar > s.w * icon / 2;
    });
    ASSERT_GT(up.h, icon) << "the world did not come up";
    // The message that the game was loaded closes by itself after 80 frames; it must not be in
    // the screenshot when the window no longer shows it.
    std::this_thread::sleep_for(std::chrono::seconds(15));
    // The new world runs on: the pause key stops it, until the picture stands still.
    output_of("xdotool mousemove --window " + win + " 300 300 windowfocus --sync " + win + " key p");
    image_t last;
    const image_t still = capture_until(win, [&](const image_t& s) {
        const bool same = last.w == s.w && last.h == s.h && differing(s, last, 0, 0, s.w, s.h) == 0;
        last = s;
        return same;
    });
    ASSERT_GT(still.h, icon);
    output_of("xdotool mousemove --window " + win + " 300 300 windowfocus --sync " + win + " key s");
    const std::string file = home + "jorvalund/screenshot/jorscr00.bmp";
    image_t shot;
    for (int i = 0; i < 300 && shot.w == 0; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        shot = read_bmp(file);
    }
    ASSERT_GT(shot.h, icon) << "no readable screenshot: " << bytes_of(file).size();
    // The message that the picture was saved is not in it; once that closes, the window must
    // show the picture pixel for pixel.
    const image_t seen = capture_until(win, [&](const image_t& s) {
        return s.w == shot.w && s.h == shot.h && differing(s, shot, 0, 0, s.w, s.h) == 0;
    });
    ASSERT_EQ(seen.w, shot.w);
    ASSERT_EQ(seen.h, shot.h);
    EXPECT_EQ(differing(seen, shot, 0, 0, seen.w, seen.h), 0) << "the screenshot differs from the window";

    EXPECT_EQ(stop_game(), 0);
}

} // namespace
