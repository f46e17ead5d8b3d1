// Starts the installed game under the X server (xvfb-run), lets it save a screenshot of its
// first frame and quit, and checks that the frame shows something.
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
    std::set<uint32_t> colours;
    for (size_t i = offset; i + step <= bmp.size() && colours.size() < 2; i += step) {
        uint32_t c = 0;
        for (size_t b = 0; b < step; b++) c |= (uint32_t)bmp[i + b] << (8 * b);
        colours.insert(c);
    }
    EXPECT_GE(colours.size(), 2u) << "the screenshot shows one colour only";
    fs::remove_all(home);
}

} // namespace
