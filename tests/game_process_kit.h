// The game as a process of its own: started from its command line with a user folder of its own
// and a video driver of the caller's choice (x11 under xvfb-run, dummy for headless runs), its
// window found and captured with xwd, its log read for where its windows opened. Each wait gives
// up after about a minute.
#pragma once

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
#include <utility>
#include <vector>

namespace game_process {

// Pixels reduced to the renderer's 5-6-5 bits, row by row from the top.
struct image_t {
    int w = 0, h = 0;
    std::vector<uint16_t> px;
    uint16_t at(int x, int y) const { return px[(size_t)y * (size_t)w + (size_t)x]; }
};

inline std::vector<unsigned char> bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A 16-bit 5-6-5 or a 24-bit BMP as the renderer's screenshot writes it; empty for anything else.
inline image_t read_bmp(const std::string& path) {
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
inline image_t read_xwd(const std::vector<unsigned char>& f) {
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
inline std::string output_of(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof(buf), p)) out += buf;
        pclose(p);
    }
    return out;
}

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Waits up to ms for text in the file; whether it came.
inline bool wait_for_text(const std::string& path, const std::string& text, int ms) {
    for (int waited = 0; waited < ms; waited += 20) {
        if (read_file(path).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Makes folder a program folder of the build's data (its files linked, not copied).
inline void link_program_folder(const std::string& folder) {
    std::filesystem::create_directories(folder);
    for (const char* part : {"config", "text", "font", "themes", "pak"})
        std::filesystem::create_directory_symlink(JOR_BUILD_DIR "/" + std::string(part), folder + "/" + part);
}

// One run of a program of the build.
struct run_t {
    std::string exe = JOR_BUILD_DIR "/jorvalund";
    std::string workdir = JOR_BUILD_DIR; // the program folder
    std::string home;                    // HOME of the run
    std::vector<std::string> args;       // after -use_workdir, before -lang en
    std::string video = "x11";           // SDL's video driver
    std::string out;                     // file for standard output; empty: the test's own
    std::string err;                     // file for standard error; empty: the test's own
    std::vector<std::pair<std::string, std::string>> env;
};

// Starts run in a child process; its id, or -1.
inline pid_t launch(const run_t& run) {
    std::vector<std::string> args = {run.exe, "-use_workdir"};
    args.insert(args.end(), run.args.begin(), run.args.end());
    // Nobody is there to pick a language in the chooser.
    args.insert(args.end(), {"-lang", "en"});
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(run.workdir.c_str()) != 0) _exit(121);
        setenv("HOME", run.home.c_str(), 1);
        setenv("SDL_VIDEODRIVER", run.video.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The X11 client libraries keep allocations past shutdown.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        // A sharded test run's settings mean nothing to the program.
        unsetenv("GTEST_TOTAL_SHARDS");
        unsetenv("GTEST_SHARD_INDEX");
        for (const auto& [name, value] : run.env) setenv(name.c_str(), value.c_str(), 1);
        if (!run.out.empty() && !freopen(run.out.c_str(), "w", stdout)) _exit(123);
        if (!run.err.empty() && !freopen(run.err.c_str(), "w", stderr)) _exit(123);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(run.exe.c_str(), argv.data());
        _exit(122);
    }
    return pid < 0 ? -1 : pid;
}

// Waits for the process to end; its exit status, -1 when it did not exit normally.
inline int wait_for_exit(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Sends sig (SIGTERM: quit as the window system asks) and waits for the process, killing it
// after about a minute; its exit status, or -1. pid is -1 afterwards.
inline int stop(pid_t& pid, int sig = SIGTERM) {
    if (pid <= 0) return -1;
    kill(pid, sig);
    int status = 0;
    for (int i = 0; i < 600; i++) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    pid = -1;
    return -1;
}

// A test with the game as a child process; the folder below the temporary folder goes at the end.
class game_process_test_t : public ::testing::Test {
protected:
    // video: SDL's video driver for the game.
    explicit game_process_test_t(const char* prefix, const char* video = "x11")
        : prefix(prefix), video(video) {}

    std::string root, home;
    pid_t game = -1;

    void SetUp() override {
        root = ::testing::TempDir() + prefix + "_" + std::to_string(getpid()) + "/";
        home = root + "home/";
        std::filesystem::create_directories(home + "jorvalund");
    }
    void TearDown() override {
        stop_game();
        std::filesystem::remove_all(root);
    }

    // Starts folder's jorvalund (folder ends in "/") from its command line with folder as the
    // program and working folder; with wait set, waits for it to end and gives its exit status.
    int start_game(const std::string& folder, std::vector<std::string> args, bool wait) {
        run_t run;
        run.exe = folder + "jorvalund";
        run.workdir = folder;
        run.home = home;
        run.args = std::move(args);
        run.video = video;
        const pid_t pid = launch(run);
        if (pid < 0) return -1;
        if (wait) return wait_for_exit(pid);
        game = pid;
        return 0;
    }
    // The running game's window as the X server knows it; empty when none appeared.
    std::string game_window() const {
        const std::string found = output_of("timeout 120 xdotool search --sync --onlyvisible --pid " +
                                            std::to_string(game) + " | head -n 1");
        return found.substr(0, found.find('\n'));
    }
    // Asks the game to quit as the window system would and waits for it; its exit status.
    int stop_game() { return stop(game); }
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
    // Whether the game's log holds text, waiting for it up to tenths tenths of a second.
    bool log_shows(const std::string& text, int tenths = 600) const {
        for (int i = 0; i < tenths; i++) {
            std::ifstream log(home + "jorvalund/jorv.log");
            const std::string all((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
            if (all.find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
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

private:
    std::string prefix, video;
};

} // namespace game_process
