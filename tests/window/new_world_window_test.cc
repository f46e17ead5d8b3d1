// Starts the game from its command line under the X server (xvfb-run) without a game to load: the
// new-world dialog comes up, and a click on "Starte Spiel" makes a new world. A start banner in
// front of it is left with "Neue Karte".
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string output_of(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof(buf), p)) out += buf;
        pclose(p);
    }
    return out;
}

class new_world_window_test : public ::testing::Test {
protected:
    std::string root, home, log;
    pid_t game = -1;

    void SetUp() override {
        root = ::testing::TempDir() + "new_world_window_" + std::to_string(getpid()) + "/";
        home = root + "home/";
        log = home + "jorvalund/jorv.log";
        fs::create_directories(home + "jorvalund");
    }
    void TearDown() override {
        stop_game();
        fs::remove_all(root);
    }
    void start_game() {
        const std::string exe = std::string(JOR_BUILD_DIR) + "/jorvalund";
        std::vector<std::string> args = {exe, "-use_workdir", "-log", "-debug", "4", "-lang", "en"};
        const pid_t pid = fork();
        if (pid == 0) {
            if (chdir(JOR_BUILD_DIR) != 0) _exit(121);
            setenv("HOME", home.c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            // The X11 client libraries keep allocations past shutdown.
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            if (!freopen((root + "output.txt").c_str(), "w", stdout)) _exit(123);
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(exe.c_str(), argv.data());
            _exit(122);
        }
        game = pid;
    }
    int stop_game() {
        if (game <= 0) return -1;
        kill(game, SIGTERM);
        int status = 0;
        for (int i = 0; i < 600; i++) {
            if (waitpid(game, &status, WNOHANG) == game) {
                game = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        kill(game, SIGKILL);
        waitpid(game, &status, 0);
        game = -1;
        return -1;
    }
    std::string log_text() const {
        std::ifstream in(log);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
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
    start_game();
    const std::string window = output_of("timeout 120 xdotool search --sync --onlyvisible --pid " +
                                         std::to_string(game) + " | head -n 1");
    ASSERT_FALSE(window.empty()) << "the game's window did not appear";
    const std::string win = window.substr(0, window.find('\n'));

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
