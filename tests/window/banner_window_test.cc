// The program started from its command line under X shows the start banner before the world;
// a click on "Neue Karte" (by xdotool, where the banner logged the button) leads on from it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "banner_click.h"

namespace fs = std::filesystem;

namespace {

std::string read_all(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string first_line_of(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[256];
        if (fgets(buf, sizeof(buf), p)) out = buf;
        pclose(p);
    }
    return out.substr(0, out.find('\n'));
}

// Waits up to a minute for text in the log.
bool log_shows(const std::string& log, const std::string& text) {
    for (int i = 0; i < 300; i++) {
        if (read_all(log).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
}

TEST(banner_window_test, the_banner_comes_first_and_neue_karte_leads_on) {
    const std::string home = ::testing::TempDir() + "banner_window_" + std::to_string(getpid()) + "/";
    fs::create_directories(home + "jorvalund");
    const std::string log = home + "jorvalund/jorv.log";
    const std::string exe = std::string(JOR_BUILD_DIR) + "/jorvalund";
    std::vector<std::string> args = {exe, "-use_workdir", "-log", "-debug", "4", "-lang", "en"};
    const pid_t game = fork();
    if (game == 0) {
        if (chdir(JOR_BUILD_DIR) != 0) _exit(121);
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
    ASSERT_GT(game, 0);
    const std::string win =
        first_line_of("timeout 120 xdotool search --sync --onlyvisible --pid " + std::to_string(game));
    EXPECT_FALSE(win.empty()) << "the game's window did not appear";
    EXPECT_TRUE(log_shows(log, "Show banner ... "));
    EXPECT_EQ(read_all(log).find("Running world"), std::string::npos) << "the world waits for the banner";
    EXPECT_TRUE(click_new_map(log, win));
    // The banner leaves no window open: the new-world dialog (magic 4) comes next.
    EXPECT_TRUE(log_shows(log, "window 0x4 at ")) << "Neue Karte did not lead on";

    kill(game, SIGTERM);
    int status = 0;
    for (int i = 0; i < 600 && waitpid(game, &status, WNOHANG) != game; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (kill(game, 0) == 0) {
        kill(game, SIGKILL);
        waitpid(game, &status, 0);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    fs::remove_all(home);
}

} // namespace
