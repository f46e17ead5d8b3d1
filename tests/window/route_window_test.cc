// Runs the game from its own command line under the X server (xvfb-run) with a program folder
// and a user folder of its own, and plays it with xdotool: the icon bar as the X server shows it
// (captured with xwd) equals the renderer's own screenshot pixel for pixel, a bound key selects
// its tool and highlights its icon, a click on the road icon opens the road toolbar where the
// game logs it, and the screenshot tool's file equals the window's picture.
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

// A 16-bit 5-6-5 or a 24-bit BMP as the renderer's screenshot writes it; empty for anything else.
image_t read_bmp(const std::string& path) {
    const std::vector<unsigned char> bmp = bytes_of(path);
    image_t img;
    if (bmp.size() < 54 || bmp[0] != 'B' || bmp[1] != 'M') return img;
    auto u32 = [&](size_t i) {
        return bmp[i] | bmp[i + 1] << 8 | bmp[i + 2] << 16 | (uint32_t)bmp[i + 3] << 24;
    };
    const uint32_t offset = u32(10);
    const int bits = bmp[28] | bmp[29] << 8;
    const int width = (int)u32(18), rows = (int)u32(22);
    const int height = rows < 0 ? -rows : rows;
    if (bits == 16 && (bmp.size() < 70 || u32(30) != 3 || u32(54 + 4) != 0x7E0)) return img;
    if ((bits != 16 && bits != 24) || width <= 0 || width > 8192 || height <= 0 || height > 8192) return img;
    const size_t stride = ((size_t)width * (size_t)bits + 31) / 32 * 4;
    if (offset > bmp.size() || stride * (size_t)height > bmp.size() - offset) return img;
    img.w = width;
    img.h = height;
    img.px.resize((size_t)width * (size_t)height);
    for (int y = 0; y < height; y++) {
        const unsigned char* row = bmp.data() + offset + stride * (size_t)(rows > 0 ? height - 1 - y : y);
        for (int x = 0; x < width; x++) {
            const unsigned char* p = row + (size_t)x * (size_t)(bits / 8);
            img.px[(size_t)y * (size_t)width + (size_t)x] =
                bits == 16 ? (uint16_t)(p[0] | p[1] << 8)
                           : (uint16_t)((p[2] >> 3) << 11 | (p[1] >> 2) << 5 | p[0] >> 3);
        }
    }
    return img;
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

class route_window_test : public ::testing::Test {
protected:
    std::string root, program, home;
    pid_t game = -1;
    int icon = 32;

    void SetUp() override {
        root = ::testing::TempDir() + "route_window_" + std::to_string(getpid()) + "/";
        program = root + "program/";
        home = root + "home/";
        fs::create_directories(home + "jorvalund");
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
    void TearDown() override {
        stop_game();
        fs::remove_all(root);
    }

    // Starts the game from its own command line; with wait set, waits for it to end.
    int start_game(std::vector<std::string> args, bool wait) {
        const std::string exe = program + "jorvalund";
        // Without a game to load the program would wait in the new-world dialog.
        if (start_savegame::place(home + "jorvalund/save", "start.sve"))
            args.insert(args.end(), {"-load", "start.sve"});
        args.insert(args.begin(), exe);
        // The program folder is the working folder, not the one the executable lies in.
        args.insert(args.begin() + 1, "-use_workdir");
        const pid_t pid = fork();
        if (pid == 0) {
            if (chdir(program.c_str()) != 0) _exit(121);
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
        if (!wait) {
            game = pid;
            return 0;
        }
        int status = 0;
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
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
    // x, y, width and height of the window the game logged as opened under magic (hexadecimal,
    // as the log writes it), waiting for the line about a minute; empty when none came.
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
    // Pixels in the rectangle that differ between two images of the same size.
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

TEST_F(route_window_test, the_icon_bar_keys_and_toolbars_work_in_the_running_game) {
    // The renderer's own picture of the first frame of the world: the golden icon bar.
    ASSERT_EQ(start_game({"-snapshot", "32,32,0,8"}, true), 0);
    const image_t golden = read_bmp(home + "jorvalund/screenshot/jorscr00.bmp");
    ASSERT_GT(golden.h, icon) << "no readable screenshot: "
                              << bytes_of(home + "jorvalund/screenshot/jorscr00.bmp").size();
    fs::remove_all(home + "jorvalund/screenshot");

    // With the debug log, which tells where windows open.
    ASSERT_EQ(start_game({"-pause", "-log", "-debug", "4"}, false), 0);
    const std::string window = output_of("timeout 120 xdotool search --sync --onlyvisible --pid " +
                                         std::to_string(game) + " | head -n 1");
    ASSERT_FALSE(window.empty()) << "the game's window did not appear";
    const std::string win = window.substr(0, window.find('\n'));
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
    const std::string window = output_of("timeout 120 xdotool search --sync --onlyvisible --pid " +
                                         std::to_string(game) + " | head -n 1");
    ASSERT_FALSE(window.empty()) << "the game's window did not appear";
    const std::string win = window.substr(0, window.find('\n'));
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
