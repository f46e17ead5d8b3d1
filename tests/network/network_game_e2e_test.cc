// A network game on real processes: a server with a generated world and two clients, each
// with its own user folder, on the loopback. Each runs the test-feed driver, which sends
// random tool requests (convoys bought and started among them) and reports checklist and world
// digest every 50 steps; all machines must agree at every common step. A client drawing one
// extra random number must leave.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fed_world_test.h"
#include "network/network_packet.h"
#include "network/nwc_join.h"
#include "network/tcp_pair_kit.h"

namespace fs = std::filesystem;

namespace {

using fed_process::fed_processes_t;
using fed_process::process_t;
using fed_process::report_lines;
using game_process::read_file;

// The number after "name=" in a report line, or -1.
long report_count(const std::string& line, const char* name) {
    const size_t at = line.find(std::string(" ") + name + "=");
    return at == std::string::npos ? -1 : std::stol(line.substr(at + strlen(name) + 2));
}

class network_game_e2e_test : public fed_world_test_t {
protected:
    network_game_e2e_test() : fed_world_test_t("network_e2e_") {}

    // The generated 128 x 128 world of a fixed seed, saved as save/e2e.sve of home.
    void save_world(const std::string& home) {
        settings_t s = world_settings(128, 2);
        s.set_player_active(3, false);
        s.set_player_active(6, false);
        generate(s);
        save_for_processes(home, "e2e");
    }

    // Starts the program with the feed driver in its own user folder.
    process_t& start(const char* name, std::vector<std::string> args, uint32 seed, uint32 count,
                     uint32 extra_random_step = 0) {
        return processes->start(name, "tests/jorvalund_fed", std::move(args), "JOR_TEST_FEED",
                                std::to_string(seed) + "," + std::to_string(count) + ",$report," +
                                    std::to_string(extra_random_step));
    }
    std::string client_address() const { return "net:127.0.0.1:" + std::to_string(port); }

    // Waits, while the games make progress, for the report to reach step; whether it did.
    bool wait_for_step(const process_t& p, uint32 step) {
        return processes->wait_while_progressing([&] {
            const auto lines = report_lines(p.report);
            return !lines.empty() && lines.rbegin()->first >= step;
        });
    }
    bool wait_for_log(const process_t& p, const char* text) {
        return processes->wait_while_progressing(
            [&] { return read_file(p.log).find(text) != std::string::npos; });
    }
    // The steps both reports have, with their lines equal; how many there were.
    int compare(const process_t& a, const process_t& b) {
        const auto la = report_lines(a.report), lb = report_lines(b.report);
        int common = 0;
        for (const auto& [step, line] : la) {
            auto it = lb.find(step);
            if (it == lb.end()) continue;
            common++;
            EXPECT_EQ(line, it->second) << "step " << step << " of " << a.report << " and " << b.report;
        }
        return common;
    }
};

TEST_F(network_game_e2e_test, clients_join_play_and_stay_in_step) {
    ASSERT_TRUE(fs::exists(JOR_BUILD_DIR "/tests/jorvalund_fed"));
    save_world(folder + "server");
    process_t& server = start("server", {"-server", std::to_string(port), "-load", "e2e"}, 1, 300);
    ASSERT_TRUE(wait_for_step(server, 50)) << read_file(server.log);
    process_t& a = start("a", {"-load", client_address()}, 2, 300);
    ASSERT_TRUE(wait_for_log(server, "Welcome")) << read_file(server.log);
    // The second client joins a game that has run a while, with the first one playing.
    ASSERT_TRUE(wait_for_step(server, 600));
    process_t& b = start("b", {"-load", client_address()}, 3, 300);
    const uint32 join_b_after = report_lines(server.report).rbegin()->first;
    ASSERT_TRUE(wait_for_step(b, join_b_after + 50)) << read_file(b.log);
    const uint32 end = report_lines(server.report).rbegin()->first + 600;
    ASSERT_TRUE(wait_for_step(server, end));
    ASSERT_TRUE(wait_for_step(a, end)) << read_file(a.log);
    ASSERT_TRUE(wait_for_step(b, end)) << read_file(b.log);
    EXPECT_GT(compare(server, a), 20);
    EXPECT_GT(compare(server, b), 10);
    // The requests bought convoys, and some left their depots.
    const std::string last = report_lines(server.report).rbegin()->second;
    EXPECT_GT(report_count(last, "convoys"), 0) << last;
    EXPECT_GT(report_count(last, "started"), 0) << last;
    std::printf("server's last report: %s\n", last.c_str());
    // Requests of all three were accepted and sent out.
    const std::string server_log = read_file(server.log);
    size_t accepted = 0;
    for (size_t at = server_log.find("send sync_steps="); at != std::string::npos;
         at = server_log.find("send sync_steps=", at + 1)) {
        accepted++;
    }
    EXPECT_GT(accepted, 300u);
    std::printf("requests accepted by the server: %zu\n", accepted);
    for (const process_t* p : {&server, &a, &b}) {
        const std::string log = read_file(p->log);
        EXPECT_EQ(log.find("checklist mismatch"), std::string::npos) << p->log;
        EXPECT_EQ(log.find("Lost synchronisation"), std::string::npos) << p->log;
    }
}

TEST_F(network_game_e2e_test, a_client_drawing_an_extra_random_number_leaves) {
    ASSERT_TRUE(fs::exists(JOR_BUILD_DIR "/tests/jorvalund_fed"));
    save_world(folder + "server");
    process_t& server = start("server", {"-server", std::to_string(port), "-load", "e2e"}, 1, 0);
    ASSERT_TRUE(wait_for_step(server, 50)) << read_file(server.log);
    const uint32 soon = report_lines(server.report).rbegin()->first + 200;
    process_t& a = start("a", {"-load", client_address()}, 2, 0, soon);
    EXPECT_TRUE(wait_for_log(a, "disconnecting due to checklist mismatch")) << read_file(a.log);
}

// The join answer the server sends on s, skipping other commands; -1 when none came in time.
int join_answer(int s) {
    for (int tries = 0; tries < 20; tries++) {
        auto* p = new packet_t(s);
        tcp_pair_kit::wait_until([&] { return p->is_ready() || p->has_failed(); }, [&] { p->recv(); }, 5000);
        if (!p->is_ready()) {
            delete p;
            return -1;
        }
        std::unique_ptr<network_command_t> nwc(network_command_t::read_from_packet(p));
        if (nwc && nwc->get_id() == network_command_t::NWC_JOIN)
            return static_cast<nwc_join_t*>(nwc.get())->answer;
    }
    return -1;
}

TEST_F(network_game_e2e_test, a_join_while_one_is_pending_is_busy_and_its_retry_succeeds) {
    ASSERT_TRUE(fs::exists(JOR_BUILD_DIR "/tests/jorvalund_fed"));
    save_world(folder + "server");
    process_t& server = start("server", {"-server", std::to_string(port), "-load", "e2e"}, 1, 0);
    ASSERT_TRUE(wait_for_step(server, 50)) << read_file(server.log);
    // Two joins sent together reach the server in one pass: the second finds the first pending.
    bool busy = false;
    int second = -1;
    for (int attempt = 0; attempt < 10 && !busy; attempt++) {
        const int first = tcp_pair_kit::connect_loopback(false, port);
        second = tcp_pair_kit::connect_loopback(false, port);
        ASSERT_GE(first, 0);
        ASSERT_GE(second, 0);
        usleep(200000);
        nwc_join_t a("first"), b("second");
        ASSERT_TRUE(a.send(first));
        ASSERT_TRUE(b.send(second));
        busy = join_answer(second) == 0;
        close(first);
        if (!busy) close(second);
    }
    ASSERT_TRUE(busy) << "no join found another pending";
    // Once the first connection is gone, the retry is accepted.
    // (The server gives one address a few joins at once, then one every few seconds.)
    int answer = -1;
    EXPECT_TRUE(processes->wait_while_progressing([&] {
        nwc_join_t retry("second");
        if (!retry.send(second)) return false;
        answer = join_answer(second);
        if (answer != 1) usleep(200000);
        return answer == 1;
    }));
    EXPECT_EQ(answer, 1);
    close(second);
}

} // namespace
