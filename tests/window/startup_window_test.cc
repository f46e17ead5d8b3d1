// Starts the installed game under the X server (xvfb-run), lets it save a screenshot of its
// first frame and quit, and checks that the map area shows a drawn map.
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

namespace fs = std::filesystem;

namespace {

TEST(startup_window_test, first_frame_is_not_blank) {
    const std::string home = ::testing::TempDir() + "startup_window_" + std::to_string(getpid());
    fs::create_directories(home);
    const std::string exe = JOR_BUILD_DIR "/jorvalund";
    pid_t pid = fork();
    if (pid == 0) {
        setenv("HOME", home.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The X11 client libraries keep allocations past shutdown.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        std::vector<std::string> args = {exe, "-snapshot", "32,32,0,3"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(122);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const std::string shot = home + "/jorvalund/screenshot/jorscr00.bmp";
    std::ifstream in(shot, std::ios::binary);
    const std::vector<unsigned char> bmp((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    ASSERT_GT(bmp.size(), 54u) << shot;
    ASSERT_EQ(bmp[0], 'B');
    const uint32_t offset = bmp[10] | bmp[11] << 8 | bmp[12] << 16 | (uint32_t)bmp[13] << 24;
    const int bits = bmp[28] | bmp[29] << 8;
    ASSERT_LT(offset, bmp.size());
    const size_t step = (size_t)bits / 8;
    ASSERT_GT(step, 0u);
    const int width = bmp[18] | bmp[19] << 8 | bmp[20] << 16 | bmp[21] << 24;
    const int rows = bmp[22] | bmp[23] << 8 | bmp[24] << 16 | bmp[25] << 24;
    const int height = rows < 0 ? -rows : rows;
    ASSERT_GT(width, 0);
    const size_t stride = ((size_t)width * (size_t)bits + 31) / 32 * 4;
    ASSERT_LE(offset + stride * (size_t)height, bmp.size());
    // The map area: below the 32-pixel menu bar and well above the status bar at the bottom.
    std::set<uint32_t> colours;
    for (int y = 40; y < height - 40; y++) {
        const size_t row = offset + stride * (size_t)(rows > 0 ? height - 1 - y : y);
        for (int x = 0; x < width; x++) {
            uint32_t c = 0;
            for (size_t b = 0; b < step; b++) c |= (uint32_t)bmp[row + (size_t)x * step + b] << (8 * b);
            colours.insert(c);
        }
    }
    // A drawn map shows its ground pictures with their shading and grid (even the flat sea
    // of the default world has three shades), not one flat colour.
    EXPECT_GE(colours.size(), 3u) << "the map area shows " << colours.size() << " colours";
    EXPECT_EQ(colours.count(0), 0u) << "black left in the map area";
    fs::remove_all(home);
}

} // namespace
