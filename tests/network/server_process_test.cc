// Starts the built program as a server in its own process (own HOME, the demo pak set, no
// display) and connects to it with a raw socket.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "network/tcp_pair_kit.h"
#include "start_savegame.h"

namespace fs = std::filesystem;

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Waits up to ms for text in the file; whether it came.
bool wait_for_text(const std::string& path, const char* text, int ms) {
    for (int waited = 0; waited < ms; waited += 20) {
        if (read_file(path).find(text) != std::string::npos) return true;
        usleep(20000);
    }
    return false;
}

TEST(server_process, StartsListensAndLogsTheAcceptedConnection) {
    std::string root = ::testing::TempDir() + "server_process_";
    root += std::to_string(getpid());
    root += "/";
    const std::string home = root + "home", program = root + "program/", out = root + "output.txt";
    fs::create_directories(home);
    fs::create_directories(program);
    for (const char* part : {"config", "text", "font", "themes", "pak"}) {
        fs::create_directory_symlink(JOR_BUILD_DIR "/" + std::string(part), program + part);
    }
    // Without a game to load the server would wait in the new-world dialog.
    ASSERT_TRUE(start_savegame::place(home + "/jorvalund/save", "start.sve"));
    const int port = tcp_pair_kit::free_port();
    const std::string port_text = std::to_string(port);
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(program.c_str()) != 0) _exit(120);
        setenv("HOME", home.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        if (!freopen(out.c_str(), "w", stdout)) _exit(121);
        std::vector<std::string> args = {JOR_BUILD_DIR "/jorvalund",
                                         "-use_workdir",
                                         "-server",
                                         port_text,
                                         "-load",
                                         "start.sve",
                                         "-log",
                                         "-debug",
                                         "3",
                                         "-lang",
                                         "en"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(122);
    }
    ASSERT_GT(pid, 0);
    const std::string log = home + "/jorvalund/jorv-server" + port_text + ".log";
    // The default listen addresses "::" and "0.0.0.0"; the first only where the machine has IPv6.
    const std::string started = std::string("Server started, added ") +
                                (tcp_pair_kit::has_ipv6_loopback() ? "2" : "1") + " server sockets";
    EXPECT_TRUE(wait_for_text(out, started.c_str(), 60000)) << read_file(out);
    const int fd = tcp_pair_kit::connect_loopback(false, port);
    EXPECT_GE(fd, 0);
    EXPECT_TRUE(wait_for_text(log, "Accepted connection from: 127.0.0.1.", 60000));
    if (fd >= 0) close(fd);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    fs::remove_all(root);
}

} // namespace
