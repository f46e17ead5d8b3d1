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

#include "../start_savegame.h"

namespace fs = std::filesystem;

namespace {

struct rgb_t {
    int r, g, b;
};

// The pixels of a bottom-up or top-down BMP of 16, 24 or 32 bits, row by row from the top;
// empty when the file is not such a BMP.
std::vector<std::vector<rgb_t>> read_bmp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bmp((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    if (bmp.size() < 54 || bmp[0] != 'B' || bmp[1] != 'M') return {};
    auto u32 = [&](size_t i) {
        return bmp[i] | bmp[i + 1] << 8 | bmp[i + 2] << 16 | (uint32_t)bmp[i + 3] << 24;
    };
    const uint32_t offset = u32(10);
    const int bits = bmp[28] | bmp[29] << 8;
    const int width = (int)u32(18), rows = (int)u32(22);
    const int height = rows < 0 ? -rows : rows;
    if (bits != 16 && bits != 24 && bits != 32) return {};
    if (width <= 0 || width > 16384 || height <= 0 || height > 16384) return {};
    const size_t step = (size_t)bits / 8;
    const size_t stride = ((size_t)width * (size_t)bits + 31) / 32 * 4;
    if (offset > bmp.size() || stride * (size_t)height > bmp.size() - offset) return {};
    // 16-bit screenshots are 5-6-5 when they carry bit-field masks, else 5-5-5.
    const bool rgb565 = bits == 16 && u32(30) == 3 && u32(54 + 4) == 0x7E0;
    std::vector<std::vector<rgb_t>> image((size_t)height, std::vector<rgb_t>((size_t)width));
    for (int y = 0; y < height; y++) {
        const unsigned char* row = bmp.data() + offset + stride * (size_t)(rows > 0 ? height - 1 - y : y);
        for (int x = 0; x < width; x++) {
            const unsigned char* p = row + (size_t)x * step;
            rgb_t& c = image[(size_t)y][(size_t)x];
            if (bits == 16) {
                const int v = p[0] | p[1] << 8;
                c = rgb565 ? rgb_t{(v >> 11 & 31) * 255 / 31, (v >> 5 & 63) * 255 / 63, (v & 31) * 255 / 31}
                           : rgb_t{(v >> 10 & 31) * 255 / 31, (v >> 5 & 31) * 255 / 31, (v & 31) * 255 / 31};
            } else {
                c = rgb_t{p[2], p[1], p[0]};
            }
        }
    }
    return image;
}

// Runs the game with these arguments and HOME set to home; its exit status, or -1.
int run_game(const std::string& home, std::vector<std::string> args) {
    const std::string exe = JOR_BUILD_DIR "/jorvalund";
    // Without a game to load the program would wait in the new-world dialog.
    if (start_savegame::place(home + "/jorvalund/save", "start.sve"))
        args.insert(args.end(), {"-load", "start.sve"});
    args.insert(args.begin(), exe);
    pid_t pid = fork();
    if (pid == 0) {
        setenv("HOME", home.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The X11 client libraries keep allocations past shutdown.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(122);
    }
    if (pid < 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(startup_window_test, whole_start_world_shows_sea_land_and_beaches) {
    const std::string home = ::testing::TempDir() + "startup_window_" + std::to_string(getpid());
    fs::create_directories(home + "/jorvalund");
    // Town names hidden: their labels are drawn in black, the colour of undrawn squares.
    std::ofstream(home + "/jorvalund/jorvconf.tab") << "show_names=0\n";
    // The 64 x 64 start-up world fits the window at a quarter of the tile size.
    ASSERT_EQ(run_game(home, {"-snapshot", "32,32,0,8"}), 0);
    const auto image = read_bmp(home + "/jorvalund/screenshot/jorscr00.bmp");
    fs::remove_all(home);
    ASSERT_GT(image.size(), 100u) << "no readable screenshot";

    // The map area: below the 32-pixel menu bar and well above the status bar at the bottom.
    // The demo set's ground pictures are told apart by their hue, whatever the slope's shading.
    std::set<int> colours;
    long area = 0, black = 0, sea = 0, green = 0, sand = 0;
    for (size_t y = 40; y + 40 < image.size(); y++) {
        for (const rgb_t& c : image[y]) {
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
