// A network game joined through the join dialog, on real processes with their own user folders:
// a server (-server on the loopback, the saved start-up world) that the list server announces,
// and a client under X whose start banner opens the dialog. xdotool picks the server from the
// list and presses "join game"; the client then plays the server's world, which both test-feed
// reports show as the same world digest and checklist at the same steps.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../game_process_kit.h"
#include "../network/http_test_server.h"
#include "../network/tcp_pair_kit.h"
#include "../start_savegame.h"
#include "jorversion.h"

namespace {

using game_process::output_of;
using game_process::read_file;

// step -> "digest checklist" of a test-feed report.
std::map<unsigned, std::string> report_lines(const std::string& path) {
    std::map<unsigned, std::string> lines;
    std::istringstream in(read_file(path));
    for (std::string line; std::getline(in, line);) {
        const size_t space = line.find(' ');
        if (space != std::string::npos)
            lines[(unsigned)std::stoul(line.substr(0, space))] = line.substr(space + 1);
    }
    return lines;
}

// x, y, width and height of the last place the log gives for what (as `"what" at x,y size wxh`);
// empty when there is none.
std::vector<int> logged_place(const std::string& log, const std::string& what) {
    const std::string key = what + " at ";
    const std::string all = read_file(log);
    std::vector<int> found;
    for (size_t at = all.find(key); at != std::string::npos; at = all.find(key, at + 1)) {
        int x, y, w, h;
        if (sscanf(all.c_str() + at + key.size(), "%d,%d size %dx%d", &x, &y, &w, &h) == 4)
            found = {x, y, w, h};
    }
    return found;
}

class join_window_test : public game_process::game_process_test_t {
protected:
    join_window_test() : game_process_test_t("join_window") {}

    pid_t server = -1;

    void TearDown() override {
        game_process::stop(server, SIGKILL);
        game_process_test_t::TearDown();
    }
    // Waits up to about a minute until pred holds; whether it did.
    template <class P>
    static bool wait_until(P pred, int tenths = 600) {
        for (int i = 0; i < tenths && !pred(); i++) usleep(100000);
        return pred();
    }
    // The pointer comes to rest before the press: the game may take a press at the pointer's last place.
    void click(const std::string& win, int x, int y) {
        output_of("xdotool mousemove --window " + win + " " + std::to_string(x) + " " + std::to_string(y) +
                  " sleep 0.3 click 1");
    }
};

TEST_F(join_window_test, join_game_from_the_list_plays_the_servers_world) {
    const std::string fed = JOR_BUILD_DIR "/tests/jorvalund_fed";
    ASSERT_TRUE(std::filesystem::exists(fed));

    // The server, with the start-up world and a report of its world every 50 steps.
    const std::string server_home = root + "server/", server_report = root + "server.report";
    std::filesystem::create_directories(server_home + "jorvalund");
    std::ofstream(server_home + "jorvalund/jorvconf.tab") << "listen = 127.0.0.1\n";
    ASSERT_TRUE(start_savegame::place(server_home + "jorvalund/save", "start.sve"));
    const std::string port = std::to_string(tcp_pair_kit::free_port());
    game_process::run_t run;
    run.exe = fed;
    run.home = server_home;
    run.video = "dummy";
    run.out = root + "server.txt";
    run.args = {"-server", port, "-load", "start.sve", "-log", "-debug", "3"};
    run.env = {{"JOR_TEST_FEED", "1,0," + server_report}};
    server = game_process::launch(run);
    ASSERT_GT(server, 0);
    ASSERT_TRUE(wait_until([&] { return !report_lines(server_report).empty(); }))
        << read_file(server_home + "jorvalund/jorv-server" + port + ".log");

    // The list announces it with this build's revision and the demo pak set's name (its
    // copyright text, quoted for its comma), among servers that are offline (status 0, 2 or
    // none), and ends at an open quote.
    const std::string pak = ",\"Jorvalund demo set, generated\"";
    const std::string list = root + "list.csv";
    std::ofstream(list) << "Gone,127.0.0.1:1," JOR_REVISION << pak << ",0\r\n"
                        << "Four fields,127.0.0.1:2," JOR_REVISION << pak << "\r\n"
                        << "Loopback,127.0.0.1:" << port << "," JOR_REVISION << pak << ",1\r\n"
                        << "Two,127.0.0.1:3," JOR_REVISION << pak << ",2\n"
                        << "\"Open,127.0.0.1:4," JOR_REVISION << pak << ",1\n"
                        << "After,127.0.0.1:5," JOR_REVISION << pak << ",1\n";
    http_test_server::http_test_server_t list_server("127.0.0.1", list);
    ASSERT_GT(list_server.port, 0);

    // The client: banner, "join game", the list's only online entry, "join game".
    const std::string client_report = root + "client.report", log = home + "jorvalund/jorv.log";
    std::ofstream(home + "jorvalund/jorvconf.tab")
        << "announce_server_address = " << list_server.address() << "\n";
    run.home = home;
    run.video = "x11";
    run.out = root + "client.txt";
    run.args = {"-log", "-debug", "4"};
    run.env = {{"JOR_TEST_FEED", "2,0," + client_report}};
    game = game_process::launch(run);
    ASSERT_GT(game, 0);
    const std::string win = game_window();
    ASSERT_FALSE(win.empty()) << "the client's window did not appear";
    ASSERT_TRUE(wait_until([&] { return !logged_place(log, "\"join game\"").empty(); })) << read_file(log);
    const std::vector<int> banner_join = logged_place(log, "\"join game\"");
    click(win, banner_join[0] + banner_join[2] / 2, banner_join[1] + banner_join[3] / 2);
    ASSERT_TRUE(wait_until([&] { return !logged_place(log, "server list").empty(); })) << read_file(log);
    EXPECT_NE(read_file(log).find("Appended Loopback (127.0.0.1:" + port + ") to list"), std::string::npos);
    const std::string listed = read_file(log);
    EXPECT_EQ(listed.find("Appended", listed.find("Appended Loopback") + 1), std::string::npos)
        << "offline servers only with their box, and nothing after the open quote";
    EXPECT_EQ(listed.find("Appended Gone"), std::string::npos);

    // The first row of the list; the dialog may grow with the server's summary, so the join
    // button is looked up again before each press.
    const std::vector<int> entries = logged_place(log, "server list");
    click(win, entries[0] + entries[2] / 3, entries[1] + 16);
    const auto joined = [&] { return !report_lines(client_report).empty(); };
    for (int tries = 0; tries < 20 && !joined(); tries++) {
        usleep(500000);
        const std::vector<int> join = logged_place(log, "\"join game\"");
        click(win, join[0] + join[2] / 2, join[1] + join[3] / 2);
        wait_until(joined, 20);
    }
    ASSERT_TRUE(wait_until(joined)) << read_file(log);
    EXPECT_NE(read_file(log).find("net:127.0.0.1:" + port), std::string::npos);

    // The same world on both: a step both reports have, with the same digest and checklist.
    const unsigned first = report_lines(client_report).begin()->first;
    ASSERT_TRUE(wait_until([&] {
        const auto lines = report_lines(server_report);
        return !lines.empty() && lines.rbegin()->first >= first + 100;
    }));
    ASSERT_TRUE(wait_until([&] { return report_lines(client_report).rbegin()->first >= first + 100; }));
    const auto on_server = report_lines(server_report), on_client = report_lines(client_report);
    int common = 0;
    for (const auto& [step, line] : on_client) {
        const auto it = on_server.find(step);
        if (it == on_server.end()) continue;
        common++;
        EXPECT_EQ(line, it->second) << "step " << step;
    }
    EXPECT_GE(common, 2);
}

} // namespace
