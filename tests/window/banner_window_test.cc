// The program started from its command line under X shows the start banner before the world;
// a click on "Neue Karte" (by xdotool, where the banner logged the button) leads on from it.
#include <gtest/gtest.h>

#include <string>

#include "../game_process_kit.h"
#include "banner_click.h"

namespace {

class banner_window_test : public game_process::game_process_test_t {
protected:
    banner_window_test() : game_process_test_t("banner_window") {}
};

TEST_F(banner_window_test, the_banner_comes_first_and_neue_karte_leads_on) {
    const std::string log = home + "jorvalund/jorv.log";
    ASSERT_EQ(start_game(JOR_BUILD_DIR "/", {"-log", "-debug", "4"}, false), 0);
    const std::string win = game_window();
    EXPECT_FALSE(win.empty()) << "the game's window did not appear";
    EXPECT_TRUE(log_shows("Show banner ... "));
    EXPECT_EQ(game_process::read_file(log).find("Running world"), std::string::npos)
        << "the world waits for the banner";
    EXPECT_TRUE(click_new_map(log, win));
    // The banner leaves no window open: the new-world dialog (magic 4) comes next.
    EXPECT_TRUE(log_shows("window 0x4 at ")) << "Neue Karte did not lead on";
    EXPECT_EQ(stop_game(), 0);
}

} // namespace
