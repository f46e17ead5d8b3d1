// Starts the installed game under the X server (xvfb-run), lets it save a screenshot of the whole
// generated start-up world and quit, and checks that the map area shows land, sea and beaches.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "../game_process_kit.h"

namespace {

struct rgb_t {
    int r, g, b;
};

// The renderer's 5-6-5 pixel widened to eight bits a channel.
rgb_t widened(uint16_t v) {
    return rgb_t{(v >> 11 & 31) * 255 / 31, (v >> 5 & 63) * 255 / 63, (v & 31) * 255 / 31};
}

class startup_window_test : public game_process::game_process_test_t {
protected:
    startup_window_test() : game_process_test_t("startup_window") {}
};

TEST_F(startup_window_test, whole_start_world_shows_sea_land_and_beaches) {
    // Town names hidden: their labels are drawn in black, the colour of undrawn squares.
    std::ofstream(home + "jorvalund/jorvconf.tab") << "show_names=0\n";
    // The 64 x 64 start-up world fits the window at a quarter of the tile size.
    ASSERT_EQ(start_game(JOR_BUILD_DIR "/", {"-snapshot", "32,32,0,8"}, true), 0);
    const game_process::image_t image = game_process::read_bmp(home + "jorvalund/screenshot/jorscr00.bmp");
    ASSERT_GT(image.h, 100) << "no readable screenshot";

    // The map area: below the 32-pixel menu bar and well above the status bar at the bottom.
    // The demo set's ground pictures are told apart by their hue, whatever the slope's shading.
    std::set<int> colours;
    long area = 0, black = 0, sea = 0, green = 0, sand = 0;
    for (int y = 40; y + 40 < image.h; y++) {
        for (int x = 0; x < image.w; x++) {
            const rgb_t c = widened(image.at(x, y));
            area++;
            colours.insert(c.r << 16 | c.g << 8 | c.b);
            if (c.r == 0 && c.g == 0 && c.b == 0) black++;
            if (c.b > c.r + 60 && c.b > c.g + 30) {
                sea++;
            } else if (c.g > c.b + 40 && c.g >= c.r && c.g > 90) {
                green++; // grass of the temperate and mediterranean grounds, trees
            } else if (c.r > c.b + 50 && c.g > c.b + 30 && c.r >= c.g && c.r > 150) {
                sand++; // beaches: the shore pictures and the desert ground beside the sea
            }
        }
    }
    EXPECT_GE(colours.size(), 20u) << "the map area shows only " << colours.size() << " colours";
    EXPECT_EQ(black, 0) << "black left in the map area";
    // Each at least half a percent of the map area: the world is mostly sea with an island.
    EXPECT_GE(sea * 200, area) << sea << " sea pixels";
    EXPECT_GE(green * 200, area) << green << " grass pixels";
    // The start-up world is seeded by the clock: its beaches cover 0.5 % to 1 % of the view.
    EXPECT_GE(sand * 400, area) << sand << " beach pixels";
}

} // namespace
