// Starts the built program as a server in its own process (own HOME, the demo pak set, no
// display) and connects to it with a raw socket.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "game_process_kit.h"
#include "network/tcp_pair_kit.h"
#include "start_savegame.h"

namespace fs = std::filesystem;

namespace {

using game_process::read_file;
using game_process::wait_for_text;

TEST(server_process, StartsListensAndLogsTheAcceptedConnection) {
    std::string root = ::testing::TempDir() + "server_process_";
    root += std::to_string(getpid());
    root += "/";
    const std::string home = root + "home", program = root + "program/", out = root + "output.txt";
    fs::create_directories(home);
    game_process::link_program_folder(program);
    // Without a game to load the server would wait in the new-world dialog.
    ASSERT_TRUE(start_savegame::place(home + "/jorvalund/save", "start.sve"));
    const int port = tcp_pair_kit::free_port();
    const std::string port_text = std::to_string(port);
    game_process::run_t run;
    run.workdir = program;
    run.home = home;
    run.video = "dummy";
    run.out = out;
    run.args = {"-server", port_text, "-load", "start.sve", "-log", "-debug", "3"};
    pid_t pid = game_process::launch(run);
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
    game_process::stop(pid, SIGKILL);
    fs::remove_all(root);
}

} // namespace
