// Runs the game under the X server (xvfb-run) with a user folder of its own and plays the minimap
// window with xdotool: a wheel step over the map zooms it in, and a right drag then scrolls it,
// both seen in the window's picture as the X server shows it (captured with xwd).
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "../start_savegame.h"

namespace fs = std::filesystem;

namespace {

// Pixels reduced to the renderer's 5-6-5 bits, row by row from the top.
struct image_t {
    int w = 0, h = 0;
    std::vector<uint16_t> px;
    uint16_t at(int x, int y) const { return px[(size_t)y * (size_t)w + (size_t)x]; }
};

std::vector<unsigned char> bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A true-colour window dump of xwd; empty for anything else.
image_t read_xwd(const std::vector<unsigned char>& f) {
    image_t img;
    if (f.size() < 100) return img;
    auto be32 = [&](size_t i) { return (uint32_t)f[i] << 24 | f[i + 1] << 16 | f[i + 2] << 8 | f[i + 3]; };
    auto field = [&](int n) { return be32((size_t)n * 4); };
    const uint32_t header = field(0), depth = field(3), width = field(4), height = field(5);
    const uint32_t order = field(7), bpp = field(11), line = field(12);
    const uint32_t rmask = field(14), gmask = field(15), bmask = field(16), ncolors = field(19);
    if (depth < 15 || (bpp != 32 && bpp != 24) || width == 0 || width > 8192 || height == 0 || height > 8192)
        return img;
    const size_t start = (size_t)header + (size_t)ncolors * 12;
    if (start > f.size() || (size_t)line * height > f.size() - start || line < width * (bpp / 8)) return img;
    auto channel = [](uint32_t v, uint32_t mask, int bits) {
        if (!mask) return 0u;
        int shift = 0;
        while (!(mask >> shift & 1)) shift++;
        int len = 0;
        while (mask >> (shift + len) & 1) len++;
        const uint32_t c = (v & mask) >> shift;
        return len >= bits ? c >> (len - bits) : c << (bits - len);
    };
    img.w = (int)width;
    img.h = (int)height;
    img.px.resize((size_t)width * height);
    const size_t step = bpp / 8;
    for (uint32_t y = 0; y < height; y++) {
        for (uint32_t x = 0; x < width; x++) {
            const unsigned char* p = f.data() + start + (size_t)y * line + x * step;
            uint32_t v = 0;
            for (size_t b = 0; b < step; b++) v |= (uint32_t)p[order == 0 ? b : step - 1 - b] << (8 * b);
            img.px[(size_t)y * width + x] =
                (uint16_t)(channel(v, rmask, 5) << 11 | channel(v, gmask, 6) << 5 | channel(v, bmask, 5));
        }
    }
    return img;
}

// The output of a shell command.
std::string output_of(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof(buf), p)) out += buf;
        pclose(p);
    }
    return out;
}

class minimap_window_test : public ::testing::Test {
protected:
    std::string root, home;
    pid_t game = -1;

    void SetUp() override {
        root = ::testing::TempDir() + "minimap_window_" + std::to_string(getpid()) + "/";
        home = root + "home/";
        fs::create_directories(home + "jorvalund");
    }
    void TearDown() override {
        stop_game();
        fs::remove_all(root);
    }
    void start_game(std::vector<std::string> args) {
        const std::string exe = std::string(JOR_BUILD_DIR) + "/jorvalund";
        // Without a game to load the program would wait in the new-world dialog.
        if (start_savegame::place(home + "jorvalund/save", "start.sve"))
            args.insert(args.end(), {"-load", "start.sve"});
        args.insert(args.begin(), exe);
        args.insert(args.begin() + 1, "-use_workdir");
        const pid_t pid = fork();
        if (pid == 0) {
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
        game = pid;
    }
    // Asks the game to quit as the window system would and waits for it; its exit status.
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
    // x, y, width and height of the window the game logged as opened under magic, waiting for
    // the line about a minute; empty when none came.
    std::vector<int> logged_window(const std::string& magic) const {
        const std::string key = "window " + magic + " at ";
        for (int i = 0; i < 300; i++) {
            std::ifstream log(home + "jorvalund/jorv.log");
            for (std::string line; std::getline(log, line);) {
                const size_t at = line.find(key);
                int x, y, w, h;
                if (at != std::string::npos &&
                    sscanf(line.c_str() + at + key.size(), "%d,%d size %dx%d", &x, &y, &w, &h) == 4)
                    return {x, y, w, h};
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return {};
    }
    image_t capture(const std::string& window) const {
        const std::string file = root + "shot.xwd";
        output_of("xwd -silent -id " + window + " -out " + file);
        return read_xwd(bytes_of(file));
    }
    static int differing(const image_t& a, const image_t& b, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++) n += a.at(x, y) != b.at(x, y);
        return n;
    }
    // Captures until pred holds for a capture, at most about a minute; the last capture.
    template <class P>
    image_t capture_until(const std::string& window, P pred) const {
        image_t shot;
        for (int i = 0; i < 300; i++) {
            shot = capture(window);
            if (shot.w > 0 && pred(shot)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return shot;
    }
};

TEST_F(minimap_window_test, a_wheel_step_zooms_and_a_right_drag_scrolls_the_map) {
    start_game({"-pause", "-log", "-debug", "4"});
    const std::string found = output_of("timeout 120 xdotool search --sync --onlyvisible --pid " +
                                        std::to_string(game) + " | head -n 1");
    ASSERT_FALSE(found.empty()) << "the game's window did not appear";
    const std::string win = found.substr(0, found.find('\n'));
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
    // The map's part of the window: below the title and the zoom row, inside the frame.
    const int mx = (x0 + x1) / 2, my = y1 - at[3] / 3;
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
