// Runs the game from its command line under the X server (xvfb-run) with a save folder prepared
// by a first run, opens the game load dialog by its key and loads the saved game by a click on
// its row, as the game's log tells.
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "../start_savegame.h"
#include "../game_process_kit.h"

namespace fs = std::filesystem;

namespace {

using namespace game_process;

class load_window_test : public game_process_test_t {
protected:
    load_window_test() : game_process_test_t("load_window") {}
};

TEST_F(load_window_test, a_click_on_a_saved_games_row_loads_it) {
    // The save folder: the game the first run writes when it is closed, under a name of its own.
    const std::string user = home + "jorvalund/";
    // Both runs start on a saved start-up world: without a game to load the program would wait
    // in the start dialogs.
    ASSERT_TRUE(start_savegame::place(user + "save", "start.sve"));
    ASSERT_EQ(start_game(JOR_BUILD_DIR "/", {"-log", "-debug", "3", "-load", "start.sve"}, false), 0);
    ASSERT_TRUE(log_shows("Running world")) << "the first run did not start";
    ASSERT_EQ(stop_game(), 0);
    ASSERT_TRUE(fs::exists(user + "autosave-pak.sve"));
    fs::create_directories(user + "save");
    fs::rename(user + "autosave-pak.sve", user + "save/first.sve");
    fs::remove(user + "jorv.log");

    ASSERT_EQ(start_game(JOR_BUILD_DIR "/", {"-log", "-debug", "4", "-load", "start.sve"}, false), 0);
    const std::string win = game_window();
    ASSERT_FALSE(win.empty()) << "the game's window did not appear";
    ASSERT_TRUE(log_shows("Running world")) << "the second run did not start";
    ASSERT_FALSE(log_shows("first.sve", 1)) << "the saved game was loaded before any click";
    // The dialog then lists the one game only.
    fs::remove(user + "save/start.sve");
    output_of("xdotool mousemove --window " + win + " 300 300 windowfocus --sync " + win + " key ctrl+o");
    const std::vector<int> at = logged_window("0xC");
    ASSERT_EQ(at.size(), 4u) << "the load dialog's place is not in the log";

    // The one row lies somewhere between the name field and the buttons below; the column right
    // of the delete buttons is the row's name button, and nothing above it acts on a click.
    const std::string loading = "loading game from 'save/first.sve'";
    const int x = at[0] + 50;
    bool clicked = false;
    for (int y = at[1] + 4; y < at[1] + at[3] && !clicked; y += 4) {
        output_of("xdotool mousemove --window " + win + " " + std::to_string(x) + " " + std::to_string(y) +
                  " click 1");
        clicked = log_shows(loading, 3);
    }
    ASSERT_TRUE(clicked) << "no click on the dialog loaded the game";
    EXPECT_TRUE(log_shows("loaded savegame from")) << "the game did not finish loading";
    EXPECT_EQ(stop_game(), 0);
}

} // namespace
